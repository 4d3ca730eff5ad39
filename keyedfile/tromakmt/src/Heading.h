#pragma once
// Word addresses and marks of a keyed file's heading.
#include <cstdint>

namespace keyedfile {

enum HeadingWord : int32_t {
  kWordRootCell = 0,
  kWordTwo = 20,
  kWordKeyWords = 30,
  kWordRecordWords = 40,
  kWordKeysPerBlock = 50,
  kWordFirstFree = 60,
  kWordVariableMask = 66,
  kWordConsistency = 67,
  kWordExactLengths = 68,
  kWordRegisterCount = 69,
  kWordKeyType = 70,
  kWordKeyBytes = 80,
  kWordRecordBytes = 90,
  kWordDeclaredLength = 100,
};

constexpr int32_t kHeadingWords = 532;
constexpr int32_t kFirstAllocation = 512;
constexpr int32_t kConsistent = 123456789;
constexpr int32_t kForcedClosed = 123456780;
constexpr int32_t kRegisterMark = 2;
constexpr int kMaxKeyBytes = 80;
constexpr int kMinKeysPerBlock = 4;
constexpr int kMaxKeysPerBlock = 20;
constexpr int kMaxTableWords = 100;
// The longest fixed record whose word count, (bytes + 3) / 4, is a 32-bit
// number.
constexpr int32_t kMaxRecordBytes = INT32_MAX - 3;
// Deepest tree a walk follows; a deeper one is damage (a cycle).
constexpr int kMaxDepth = 64;

// Word positions inside a key block of K key words: entry e's key and
// record pointer, and child j (child 0 is word 2, child j + 1 follows entry j).
inline int EntryWords(int keyWords) { return keyWords + 2; }
inline int KeyIndex(int keyWords, int e) { return 3 + e * EntryWords(keyWords); }
inline int PtrIndex(int keyWords, int e) { return 3 + e * EntryWords(keyWords) + keyWords; }
inline int ChildIndex(int keyWords, int j) { return j == 0 ? 2 : PtrIndex(keyWords, j - 1) + 1; }

enum HeadingState : int32_t { kNoHeading = 0, kPlainWordFile = 1, kHeadingValid = 2 };
enum CursorState : int32_t {
  kCursorBeforeFirst = 0,
  kCursorSearching = 1,
  kCursorOnRecord = 2,
  kCursorAfterLast = 3,
  kCursorUnset = 4
};
enum KeyType : int32_t { kKeyInt = 1, kKeyReal = 2, kKeyChar = 3, kKeyDouble = 4 };
enum RecordType : int32_t { kFixedRecords = 0, kVariableRecords = 1 };

}  // namespace keyedfile
