/*
 * Keeps a layout for up to kMaxRegisters registers: each has a key type and length, keys per
 * block, a record type and length, and a variable buffer size. Setters ignore a register out of
 * range, and getters read the values back. A register is defined once it lies below m_count and
 * has a non-zero key type; every getter answers 0 for one that is not, and only SetKeyType raises
 * m_count.
 */
#include <keyedfile/CqFileLayout.h>

using namespace keyedfile;

CqFileLayout::CqFileLayout() {
  for (int i = 0; i < kMaxRegisters; ++i) {
    m_keyType[i] = 0;
    m_keyLength[i] = 0;
    m_keysPerBlock[i] = kDefaultKeysPerBlock;
    m_recordType[i] = 0;
    m_recordLength[i] = 0;
    m_varBufferSize[i] = 0;
  }
}

void CqFileLayout::InitIfEmpty(int reg) {
  if (reg < m_count) return;
  m_keyType[reg] = 0;
  m_keyLength[reg] = 0;
  m_keysPerBlock[reg] = kDefaultKeysPerBlock;
  m_recordType[reg] = 0;
  m_recordLength[reg] = 0;
  m_varBufferSize[reg] = 0;
}

bool CqFileLayout::Defined(int reg) const {
  return reg >= 0 && reg < m_count && m_keyType[reg] != 0;
}

void CqFileLayout::SetKeyType(int reg, int type) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_keyType[reg] = type;
  // m_count only grows: SetKeyType(5, 1) with a count of 2 makes it 6, leaving registers 2 to 4
  // undefined until they get a type.
  if (type != 0 && m_count < reg + 1) m_count = reg + 1;
}
void CqFileLayout::SetKeyLength(int reg, int bytes) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_keyLength[reg] = bytes;
}
void CqFileLayout::SetKeysPrBlock(int reg, int keys) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_keysPerBlock[reg] = keys;
}
void CqFileLayout::SetRecordType(int reg, int type) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_recordType[reg] = type;
}
void CqFileLayout::SetRecordLength(int reg, int bytes) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_recordLength[reg] = bytes;
}
void CqFileLayout::SetVarBufferSize(int reg, int words) {
  if (reg < 0 || reg >= kMaxRegisters) return;
  InitIfEmpty(reg);
  m_varBufferSize[reg] = words;
}
void CqFileLayout::SetRegister(int reg, int keyType, int keyLength, int recordType,
                               int recordLength) {
  // The key type goes first: a non-zero type raises m_count past reg, so InitIfEmpty no longer
  // resets the slot for the setters after it.
  SetKeyType(reg, keyType);
  SetKeyLength(reg, keyLength);
  SetRecordType(reg, recordType);
  SetRecordLength(reg, recordLength);
}

int CqFileLayout::GetKeyType(int reg) const { return Defined(reg) ? m_keyType[reg] : 0; }
int CqFileLayout::GetKeyLength(int reg) const { return Defined(reg) ? m_keyLength[reg] : 0; }
int CqFileLayout::GetKeysPrBlock(int reg) const { return Defined(reg) ? m_keysPerBlock[reg] : 0; }
int CqFileLayout::GetRecordType(int reg) const { return Defined(reg) ? m_recordType[reg] : 0; }
int CqFileLayout::GetRecordLength(int reg) const { return Defined(reg) ? m_recordLength[reg] : 0; }
int CqFileLayout::GetVarBufferSize(int reg) const {
  return Defined(reg) ? m_varBufferSize[reg] : 0;
}
int CqFileLayout::GetNoReg() const { return m_count; }
