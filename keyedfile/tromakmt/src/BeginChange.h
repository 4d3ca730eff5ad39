#pragma once
// Where a change of an open file begins. The word file and the keyed file
// ask the stream (Stream.h), which keeps the rules of whose the file is,
// whose the journal is and how fresh an open's view of the file must be; they
// only drop what they hold of the file when it says so. Inline, so that they
// stay inside the library.
#include <keyedfile/CqTromakStatic.h>

#include "Library.h"
#include "Stream.h"

inline int CqDirectFileStatic::BeginChange(bool forRebuild) {
  bool stale = false;
  const int begun = forRebuild ? keyedfile::BeginRebuild(*m_stream, CanUpdate() != 0, stale)
                               : keyedfile::BeginChange(*m_stream, stale);
  if (begun != 0) return keyedfile::kShortWrite;
  if (stale) DropStaleView();
  return keyedfile::kOk;
}

inline void CqDirectFileStatic::DropStaleView() {
  DropCache();
  m_size = m_stream->diskEnd;
}

inline int CqTromakStatic::CheckChange(int needHeading, int reg) {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  if (const int begun = BeginChange(); begun != keyedfile::kOk) return ErrCode(begun);
  return CheckError(needHeading, 1, reg);
}
