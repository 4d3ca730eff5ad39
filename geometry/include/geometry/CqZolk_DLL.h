#pragma once
// The system's driver of the alignment calculation engine. It hands the
// engine its ZOLK input record lines one at a time, collects the result
// records and report lines in lists that belong to the caller, checks the
// result records element by element while they arrive (element numbers,
// station direction, positive lengths, continuity of end points), answers
// the engine's requests for message texts from the host's numbered texts,
// and marks a run as failed when the engine shows one of its listed
// messages. A private source: every deliverable that runs the engine (the
// geometry library, the console, both plug-ins, the track export) builds in
// its own hidden copy.
#include <cstdint>

#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <engine/zolkdll.h>

class DT_Node;

class CqZolk_DLL : public CqZolkDLL {
 public:
  // Why a run failed (GetStatus).
  enum FailureKind : int32_t {
    kFailureNone = 0,
    kFailureUnreadable = 1,      // a record of a pair holds "*" or "nan"
    kFailureNegativeNumber = 2,  // negative element number
    kFailureStationOrder = 3,    // no positive length in the station direction
    kFailureGap = 4,             // does not start at the previous element's end
    kFailureInputTooLong = 5,    // an input line does not fit the engine's record
    kFailureShortRecord = 6,     // a record of a pair holds fewer than six fields
  };
  // Failing element while there is none.
  static constexpr int32_t kNoElement = -9999;
  // The longest input line the engine takes (its record holds 210 bytes).
  static constexpr int kMaxInputLine = 209;
  // Room of the engine's message-text buffer, the NUL included.
  static constexpr int kTextRoom = 80;

  CqZolk_DLL();
  CqZolk_DLL(const CqZolk_DLL&) = delete;
  CqZolk_DLL& operator=(const CqZolk_DLL&) = delete;
  ~CqZolk_DLL() override;

  void OnZolkNrsi(char* buffer, int* endFlag) override;                   // slot 1
  void OnZolkNwst(char* record) override;                                 // slot 2
  void OnZolkNwsr(char* line) override;                                   // slot 3
  void OnZolkText(int* messageNumber, char* text, int* status) override;  // slot 4
  // One engine run over the input lines; 1 when the run is good.
  virtual int Run();  // slot 5
  // A run over an input file with its element (TIT) and result (RES) files
  // written beside it; the run's OK flag, 0 when a step before fails.
  virtual int RunFiles(int askLineNumber, int showResult);  // slot 6
  // Reads a text file of record lines into a new list the adapter owns.
  virtual int LoadInputFile(const char* path);  // slot 7
  // Records the number when it is one of the listed messages; 1.
  virtual int NoteMessage(int messageNumber);  // slot 8

  // With a list: a list the adapter owns is deleted, the given one (the
  // caller's) is held and read from its first line. Returns the held list.
  StrengListe* InputLines(StrengListe* list = nullptr);
  // With a list: held and emptied at once. Returns the held list.
  StrengListe* ResultLines(StrengListe* list = nullptr);
  StrengListe* ReportLines(StrengListe* list = nullptr);
  // The failing element (absolute), the failure kind and the last listed
  // message into those given; 1 when a failure kind is set and the run is
  // not good, else 0.
  int GetStatus(int* element, int* kind, int* message);

  // True when number is one of the engine's messages that fail a run.
  static bool IsListedMessage(int number);

 private:
  void Fail(int32_t element, int32_t kind);
  void TestPair();

  int16_t m_ok = 1;
  int16_t m_pairPosition = 1;
  int16_t m_ownsInput = 0;
  int16_t m_stationDirection = 1;
  int32_t m_pairCount = 0;
  int32_t m_failingElement = kNoElement;
  int32_t m_failureKind = kFailureNone;
  int32_t m_lastMessage = 0;
  DT_Punkt m_previousEnd;
  DT_Node* m_readPosition = nullptr;
  StrengListe* m_input = nullptr;
  StrengListe* m_results = nullptr;
  StrengListe* m_report = nullptr;
};
