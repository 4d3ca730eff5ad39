#pragma once
// The alignment calculation engine. A caller derives from CqZolkDLL,
// overrides the four callbacks and calls ZolkStart: during that call the
// engine pulls its input records, pushes result records and report lines
// and asks for the texts of its numbered messages, all through the
// callbacks of the current wrapper object. The current object and the
// engine's working storage are the calling thread's: calculations on
// different threads run side by side, each with the result it has alone.
#include <engine/zolkdll_export.h>

class ZOLKDLL_API CqZolkDLL {
 public:
  // Makes this object the current wrapper object of the calling thread.
  CqZolkDLL();
  // A copy does not become the current wrapper object.
  CqZolkDLL(const CqZolkDLL& other);
  // Copies nothing that affects the engine.
  CqZolkDLL& operator=(const CqZolkDLL& other);
  // Leaves the engine without a current object when this one is the
  // destroying thread's current object.
  virtual ~CqZolkDLL();

  // The next input record into record (at most 210 characters, NUL-ended
  // when shorter); *end = 1 when this call is the end of the input, else 0.
  virtual void OnZolkNrsi(char* record, int* end);
  // One result record (at most 152 characters, NUL-ended); copy it.
  virtual void OnZolkNwst(char* record);
  // One report line (at most 80 characters, NUL-ended); copy it.
  virtual void OnZolkNwsr(char* line);
  // The text of *number into text (at most 79 characters and a NUL) and
  // *status = 0; *status != 0 when there is no such text.
  virtual void OnZolkText(int* number, char* text, int* status);

  // Makes this object current on the calling thread and runs the engine
  // once over its input there.
  void ZolkStart();

 private:
  unsigned char* m_private;
};
