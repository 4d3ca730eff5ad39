/*
 * A named string that carries a bit status, a feature code and a group number. Copying takes all
 * four values. Assignment goes through InitAs, which ignores self-assignment and fails with -1 on
 * null. Each accessor only reads when given -1 or null; otherwise it stores first, then returns
 * the stored value or member.
 */
#include <geometry/CqLirumData.h>

CqLirumData::CqLirumData(Streng* name, DT_Double* featureCode, DT_Double* groupNumber)
    : Streng(name), m_bitStatus(0), m_featureCode(featureCode), m_groupNumber(groupNumber) {}

CqLirumData::CqLirumData(const char* name, double featureCode, double groupNumber)
    : Streng(name), m_bitStatus(0), m_featureCode(featureCode), m_groupNumber(groupNumber) {}

CqLirumData::CqLirumData(const CqLirumData& other)
    : Streng(other),
      m_bitStatus(other.m_bitStatus),
      m_featureCode(other.m_featureCode.Get()),
      m_groupNumber(other.m_groupNumber.Get()) {}

CqLirumData& CqLirumData::operator=(const CqLirumData& other) {
  if (this != &other) InitAs(const_cast<CqLirumData*>(&other));
  return *this;
}

CqLirumData::~CqLirumData() = default;

int CqLirumData::InitAs(CqLirumData* other) {
  if (!other) return ErrorKode(-1);
  m_bitStatus = other->m_bitStatus;
  Streng::Init(static_cast<const Streng*>(other));
  m_featureCode.Init(other->m_featureCode.Get());
  m_groupNumber.Init(other->m_groupNumber.Get());
  return 1;
}

// A status of -1 cannot be stored, because -1 always means read.
int CqLirumData::BitStatus(int value) {
  if (value != -1) m_bitStatus = value;
  return m_bitStatus;
}

// The object itself is the name, so the returned string is this object.
Streng* CqLirumData::ObjectName(Streng* name) {
  if (name) Streng::Init(static_cast<const Streng*>(name));
  return this;
}

DT_Double* CqLirumData::FeatureCode(DT_Double* value) {
  if (value) m_featureCode.Init(value->Get());
  return &m_featureCode;
}

DT_Double* CqLirumData::GroupNmb(DT_Double* value) {
  if (value) m_groupNumber.Init(value->Get());
  return &m_groupNumber;
}
