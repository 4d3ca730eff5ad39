#pragma once
// Helpers of the tests in which several opens, often in several processes,
// share one keyed file: its records as a map, a writer's open and its
// writes, and a child process driven step by step over pipes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <keyedfile/CqTromakStatic.h>
#include <map>
#include <string>

#include "Heading.h"

namespace shared_files {

// Keys and their records.
using Records = std::map<int32_t, int32_t>;

// One register of int keys and records of one int.
inline CqFileLayout IntKeys() {
  CqFileLayout layout;
  layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, 4);
  layout.SetKeysPrBlock(0, 8);
  return layout;
}

// Writes value under every key of [from, to).
inline bool WriteKeys(CqTromakStatic& f, int32_t from, int32_t to, int32_t value) {
  for (int32_t key = from; key < to; ++key)
    if (f.Write(0, &key, &value, 4) != 1) return false;
  return true;
}

// Makes path a keyed file of IntKeys whose keys [0, count) hold value, and
// returns its records; empty when it cannot be made.
inline Records MakeKeyed(const std::string& path, int32_t count, int32_t value) {
  Records records;
  CqTromakStatic f;
  CqFileLayout layout = IntKeys();
  if (f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout) != 1 ||
      !WriteKeys(f, 0, count, value) || f.Close() != 1)
    return records;
  for (int32_t key = 0; key < count; ++key) records[key] = value;
  return records;
}

// What the file holds, read by a new open; empty when it does not open.
inline Records ReadAll(const std::string& path) {
  Records records;
  CqTromakStatic f;
  if (f.Open(path.c_str(), 1, 2, nullptr, 1, 0, -1, nullptr) != 1) return records;
  int32_t key = 0, record = 0;
  for (long got = f.GetFirst(0, &key, &record); got > 0; got = f.GetNext(0, &key, &record))
    records[key] = record;
  f.Close();
  return records;
}

// The file holds the records expected and nothing else, none of them
// uncommitted (the value a killed writer wrote).
inline void ExpectHolds(const std::string& path, const Records& expected, int32_t uncommitted) {
  const Records found = ReadAll(path);
  int left = 0;
  for (const auto& [key, record] : found) left += record == uncommitted;
  EXPECT_EQ(left, 0) << "records of the killed writer in the file";
  EXPECT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected);
}

// Opens path for writing with share, through a cache small enough that the
// changes reach the file under a journal.
inline bool OpenWriter(CqTromakStatic& f, const std::string& path, int share) {
  return f.Open(path.c_str(), 1, 2, nullptr, 1, 2, share, nullptr) == 1 &&
         f.SetBufferSize(4, 8192) == 1;
}

// A child process that the test drives step by step: each side tells the
// other a byte when it has done a step and waits for the other's, so that
// the steps of the two processes come in the order the test gives, whatever
// the scheduler does.
class Child {
 public:
  // Forks a child that runs body, which talks to the parent through the
  // Child it is given, and then ends.
  explicit Child(const std::function<void(Child&)>& body) {
    int toChild[2] = {-1, -1}, toParent[2] = {-1, -1};
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      m_in = toChild[0];
      m_out = toParent[1];
      body(*this);
      _exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    m_in = toParent[0];
    m_out = toChild[1];
  }
  ~Child() {
    if (m_pid > 0) Kill();
    ::close(m_in);
    ::close(m_out);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return m_pid > 0; }
  // The child's process, while it has not been waited for; -1 after.
  pid_t Pid() const { return m_pid; }
  bool Tell(char step) { return ::write(m_out, &step, 1) == 1; }
  // The other side's next step; 0 when it is gone.
  char Await() {
    char step = 0;
    return ::read(m_in, &step, 1) == 1 ? step : 0;
  }
  // Kills the child, as a crash or a power failure of its program would end
  // it, and waits for it.
  void Kill() {
    ::kill(m_pid, SIGKILL);
    Wait();
  }
  // Waits for the child to end: its exit code, or minus the signal.
  int Wait() {
    int status = 0;
    const pid_t pid = m_pid;
    m_pid = -1;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
};

}  // namespace shared_files
