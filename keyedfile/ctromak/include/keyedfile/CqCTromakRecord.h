/*
 * Describes fields once, through Fill and FillVer calls made inside the subclass's OnFillKey and
 * OnFillRecord, and reuses that one description for writing, reading, clearing and measuring the
 * record. The navigation and write methods are virtual, so a subclass may wrap them. FillVer takes
 * the version a member first appeared in and a default for records of older versions. The private
 * Mode values and m_fillMode record which of these passes is running.
 */
#pragma once
// Maps an application's structure onto the records of one register of a
// keyed file from one description of its fields: the subclass lists its
// members with Fill (FillVer for members added in later record versions), and
// the same description writes, reads, clears and measures them.
#include <cstdint>
#include <keyedfile/CqTromak.h>
#include <keyedfile/ctromak_export.h>
#include <string>

class CTROMAK_API CqCTromakRecord : public CqCTromakPointers {
 public:
  // With the defaults the object starts unattached, with a null file and register -1, and
  // AttachTromak connects it later.
  explicit CqCTromakRecord(CqTromak* file = nullptr, int reg = -1, int defaultVersion = 0);
  ~CqCTromakRecord() override;
  // Copy construction is deleted, so a record is duplicated only by assigning into an object that
  // already exists.
  CqCTromakRecord(const CqCTromakRecord&) = delete;
  // Assignment copies the buffers through SetEq, never member by member.
  CqCTromakRecord& operator=(const CqCTromakRecord& other);

  virtual void AttachTromak(CqTromak* file, int reg);
  virtual CqTromak* GetAttached(int* reg = nullptr);
  virtual long GetRecordCount();
  virtual int Move();
  virtual int MoveFirst();
  virtual int MoveLast();
  virtual int MoveNext();
  virtual int MovePrev();
  virtual long Get();
  virtual long GetFirst();
  virtual long GetNext();
  virtual long GetPrev();
  virtual long GetLast();
  virtual int Write();
  virtual int Update();
  virtual int Delete();
  virtual void Empty();
  virtual int ErrCode();
  virtual int GetErrCode();
  // Subclasses must implement these three; the Fill calls made in OnFillKey and OnFillRecord are
  // the field description.
  virtual void OnFillKey() = 0;
  virtual void OnFillRecord(long length) = 0;
  virtual void OnUnused() = 0;

  // Each int-argument overload drops its argument and calls the virtual without one, so overriding
  // the virtual also covers these.
  int Write(int) { return Write(); }
  int Delete(int) { return Delete(); }
  long Get(int) { return Get(); }
  long GetFirst(int) { return GetFirst(); }
  long GetNext(int) { return GetNext(); }
  long GetPrev(int) { return GetPrev(); }
  long GetLast(int) { return GetLast(); }
  long GetCount();
  int Initialize(long recordLength, int keyType, int force);
  void SetEq(const CqCTromakRecord& other);
  int GetRecordVersion() const { return m_version; }

 protected:
  int GetnElements() const;
  // The overloads differ only in the member type and width they describe; text takes a fixed width
  // whether it is a char array or a std::string.
  void Fill(int& value);
  void Fill(long& value);
  void Fill(float& value);
  void Fill(double& value);
  void Fill(int* values, int n);
  void Fill(float* values, int n);
  void Fill(double* values, int n);
  void Fill(char* text, int width);
  void Fill(std::string& text, int width);
  void FillBytes(void* bytes, int count);
  // Each overload mirrors a Fill overload and adds a version and a default value, used for a
  // member that older record versions lack.
  void FillVer(int version, int& value, int defaultValue);
  void FillVer(int version, long& value, long defaultValue);
  void FillVer(int version, float& value, float defaultValue);
  void FillVer(int version, double& value, double defaultValue);
  void FillVer(int version, int* values, int n, int defaultValue);
  void FillVer(int version, float* values, int n, float defaultValue);
  void FillVer(int version, double* values, int n, double defaultValue);
  void FillVer(int version, char* text, int width, const char* defaultText);
  void FillVer(int version, std::string& text, int width, const char* defaultText);
  void FillVerBytes(int version, void* bytes, int count, char defaultCharacter);

 private:
  struct Data;
  // Apart from kOutside at 0, the modes are separate bits, 1, 2 and 4, and m_fillMode starts at
  // kOutside.
  enum Mode { kOutside = 0, kRead = 1, kWrite = 2, kEmpty = 4 };
  int Allocate(bool emptyAfterwards);
  void FillKey(int mode);
  void FillRec(int mode, long length);
  void Split(long length);
  void Field(void* member, int width, int keyType);
  void Text(char* array, std::string* text, int width);
  bool Skipped(int version);
  int FieldsStart() const;

  // Data is only declared in this header, so its layout can change without recompiling subclasses.
  Data* m_data = nullptr;
  int m_version = 0;
  int m_headerFlags = 3;
  int m_keyFlag = 0;
  int m_fillMode = kOutside;
};
