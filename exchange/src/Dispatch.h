#pragma once
// The load and save dispatch behind Serialize, KelvaroSave and
// railex_LoadFile, and its two replaceable pieces: the LandXML writer of a
// store and an observer that sees every writer step of a store in its turn.
#include <functional>

struct TrackDocument;

namespace railex {

// Writes the document's alignment as a LandXML file named fileName: 0
// written, a negative code when there is nothing to write, a positive one
// when it failed (the store then shows its message).
using LandXmlWriter = std::function<int(TrackDocument* document, const char* fileName)>;
// Installs the LandXML writer of the store and returns the previous one; an
// empty one restores the default, LandXmlImEx::ExportLandXml (tests record
// the step in its place instead).
LandXmlWriter SetLandXmlWriter(LandXmlWriter writer);

// Called just before each writer of a store runs, with the writer's file
// type (the extension's type: 13 or 14 for the line file) and the name of
// the file it writes.
using StoreStepObserver = std::function<void(int fileType, const char* fileName)>;
// Installs the observer and returns the previous one; empty: none.
StoreStepObserver SetStoreStepObserver(StoreStepObserver observer);

}  // namespace railex
