#pragma once
// The project file of a track document and its undo file: one text file of
// data segments, each holding the whole document in named sections. A write
// replaces the file by one segment or appends one; a read takes the first
// segment, the last one, or steps back one segment and removes the last
// (undo). The document's own line list can stand in for the file.
#include <string>

#include <base/TekstFil.h>

struct TrackDocument;

class CqSPW_File : public TekstFil {
 public:
  // NULL: the undo file "SPORUNDO.SPW" in the per-user state folder.
  explicit CqSPW_File(const char* name = nullptr);
  ~CqSPW_File() override;

  // Writes the document as one segment: a new file (append false) or one
  // more segment (append true). toFile false writes into the document's
  // SpwImage and leaves the file alone. 1 written; 0 for a NULL document
  // or a file that cannot be written (error code 1 appending, 2 replacing).
  int Write(TrackDocument* document, bool append, bool toFile);
  // Reads one segment into the document: the first, or with fromEnd the
  // last (keepLast) or the one before it, the last then removed. fromFile
  // false reads the document's SpwImage. 1 read; 0 for a NULL document or
  // lines that cannot be read (error code 1 not opened, 2 not read).
  int Read(TrackDocument* document, bool fromEnd, bool keepLast, bool fromFile);

  // The name the file is opened by, as given (the base keeps it upper-cased,
  // which a case-sensitive file system would not find for a new file).
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};
