#pragma once
// Describes the registers (key indexes) of a keyed file: per register the key
// type (1 int, 2 real, 3 char, 4 double), key length in bytes, keys per
// block, record type (0 fixed, 1 variable), record length in bytes and the
// variable-record pointer table size in words.
#include <cstdint>

#include <keyedfile/tromakmt_export.h>

namespace keyedfile {
inline constexpr int kMaxRegisters = 10;
inline constexpr int kDefaultKeysPerBlock = 12;
}  // namespace keyedfile

class TROMAKMT_API CqFileLayout {
 public:
  CqFileLayout();

  void SetKeyType(int reg, int type);
  void SetKeyLength(int reg, int bytes);
  void SetKeysPrBlock(int reg, int keys);
  void SetRecordType(int reg, int type);
  void SetRecordLength(int reg, int bytes);
  void SetVarBufferSize(int reg, int words);
  void SetRegister(int reg, int keyType, int keyLength, int recordType, int recordLength);

  int GetKeyType(int reg) const;
  int GetKeyLength(int reg) const;
  int GetKeysPrBlock(int reg) const;
  int GetRecordType(int reg) const;
  int GetRecordLength(int reg) const;
  int GetVarBufferSize(int reg) const;
  int GetNoReg() const;

 private:
  void InitIfEmpty(int reg);
  bool Defined(int reg) const;

  int32_t m_count = 0;
  int32_t m_keyType[keyedfile::kMaxRegisters];
  int32_t m_keyLength[keyedfile::kMaxRegisters];
  int32_t m_keysPerBlock[keyedfile::kMaxRegisters];
  int32_t m_recordType[keyedfile::kMaxRegisters];
  int32_t m_recordLength[keyedfile::kMaxRegisters];
  int32_t m_varBufferSize[keyedfile::kMaxRegisters];
};
