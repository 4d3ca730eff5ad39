// Result-buffer chains: the type table, typed values that are freed by the
// kind they hold, code changes across kinds, measuring, deleting, linking.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <base/CqResBuffer.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <testsupport/capture_msgbox.h>

namespace {

// LastError reads the code stored by the last failing call. Codes lists the restype of each buffer
// in chain order. boxes_ collects any message boxes shown during a test.
class ResBuf : public ::testing::Test {
 protected:
  static int LastError() { return WINQDS00_ErrCode(-9999); }
  static std::vector<int> Codes(CqResBuffer& l) {
    std::vector<int> v;
    for (resbuf* p = l.Forste(); p; p = p->rbnext) v.push_back(p->restype);
    return v;
  }
  testsupport::CaptureMessageBox boxes_;
};

// Each row maps a code to the value type returned by both the member GetResType and the static
// ResTypeOf. Ranges such as 10..17, 38..59 and 1010..1013 are probed at both ends, and a type of 0
// marks an unknown code.
TEST_F(ResBuf, GetResTypeTable) {
  const struct {
    int code, type;
  } table[] = {{0, 5005},    {9, 5005},    {10, 5002},   {17, 5002},   {18, 0},      {37, 0},
               {38, 5001},   {59, 5001},   {60, 5003},   {79, 5003},   {80, 0},      {90, 5010},
               {99, 5010},   {100, 5005},  {102, 5005},  {103, 0},     {110, 5001},  {132, 5001},
               {133, 0},     {140, 5001},  {149, 5001},  {170, 5003},  {179, 5003},  {210, 5002},
               {219, 5002},  {280, 5003},  {289, 5003},  {300, 5005},  {309, 5005},  {320, 5010},
               {369, 5010},  {370, 5003},  {371, 0},     {410, 5010},  {1000, 5005}, {1003, 5005},
               {1004, 5010}, {1005, 5005}, {1010, 5002}, {1013, 5002}, {1014, 0},    {1021, 5002},
               {1023, 5002}, {1031, 5002}, {1033, 5002}, {1040, 5001}, {1042, 5001}, {1070, 5003},
               {1071, 5010}, {-1, 5006},   {-2, 5006},   {-3, -3},     {-4, 0},      {5001, 5001},
               {5002, 5002}, {5003, 5003}, {5005, 5005}, {5006, 0},    {5009, 5002}, {5010, 5010},
               {5021, 5021}};
  CqResBuffer l;
  for (const auto& c : table) {
    SCOPED_TRACE(c.code);
    resbuf* rb = WINQDS00_newrb(c.code);
    // Cleared after the buffer is made, so only the boxes raised by the two lookups are counted:
    // exactly one box between them for an unknown code.
    boxes_.Clear();
    EXPECT_EQ(l.GetResType(rb), c.type);
    EXPECT_EQ(CqResBuffer::ResTypeOf(c.code), c.type);
    if (c.type == 0) {
      ASSERT_EQ(boxes_.Count(), 1u);
      EXPECT_EQ(boxes_.Boxes()[0].text,
                "\nCqResBuffer::GetResType - Unknown RESTYPE " + std::to_string(c.code));
    } else {
      EXPECT_TRUE(boxes_.Count() == 0);
    }
    WINQDS00_relrb(rb);
  }
  // A null buffer gives type 0.
  EXPECT_EQ(l.GetResType(nullptr), 0);
}

TEST_F(ResBuf, AddGetAndSetByCode) {
  CqResBuffer l;
  EXPECT_EQ(l.Add(1, "text"), 1);
  Streng s;
  // The third argument selects the occurrence: a first buffer with code 1 exists, but a second
  // does not.
  EXPECT_EQ(l.Get(1, &s, 1), 1);
  EXPECT_STREQ(s.Get(), "text");
  EXPECT_EQ(l.Get(1, &s, 2), 0);
  EXPECT_EQ(l.Get(1, static_cast<Streng*>(nullptr), 1), 0);

  // With the fourth argument 0, a code that is missing is not added and the length stays 1. With
  // 1, a buffer is appended and the length becomes 2.
  EXPECT_EQ(l.Set(40, 2.5, 1, 0), 0);
  EXPECT_EQ(l.Lengde(), 1);
  EXPECT_EQ(l.Set(40, 2.5, 1, 1), 1);
  EXPECT_EQ(l.Lengde(), 2);
  DT_Double d;
  EXPECT_EQ(l.Get(40, &d), 1);
  EXPECT_EQ(d.Get(), 2.5);

  // Each kind of value round-trips under its code.
  DT_Punkt p(1, 2, 3);
  DT_Int i(-7);
  DT_Longint lg(123456789);
  const int32_t en[2] = {0x1234, 5};
  EXPECT_EQ(l.Add(10, &p), 1);
  EXPECT_EQ(l.Add(70, &i), 1);
  EXPECT_EQ(l.Add(90, &lg), 1);
  EXPECT_EQ(l.Add(-1, en), 1);
  EXPECT_EQ(l.Add(70, 70000), 1);  // a short keeps the low 16 bits
  DT_Punkt p2;
  DT_Int i2;
  DT_Longint lg2;
  int32_t en2[2] = {0, 0};
  EXPECT_EQ(l.Get(10, &p2), 1);
  EXPECT_EQ(p2[2], 3.0);
  EXPECT_EQ(l.Get(70, &i2), 1);
  EXPECT_EQ(i2.Get(), -7);
  EXPECT_EQ(l.Get(70, &i2, 2), 1);
  // The second code-70 buffer was stored from 70000 = 0x11170. Its low 16 bits, 0x1170 = 4464,
  // read back as 70000 - 65536.
  EXPECT_EQ(i2.Get(), 70000 - 65536);
  EXPECT_EQ(l.Get(90, &lg2), 1);
  EXPECT_EQ(lg2.Get(), 123456789);
  // Code -1 holds two 32-bit words; only the first is checked here.
  EXPECT_EQ(l.Get(-1, en2), 1);
  EXPECT_EQ(en2[0], 0x1234);

  // Reading a kind that the buffer does not hold is refused.
  EXPECT_EQ(l.Get(1, &d), 0);
  // -5 is stored when a buffer's kind does not match the requested one, here a text read as a
  // real.
  EXPECT_EQ(LastError(), -5);

  // Set replaces a text by a text, and a text by a number (freeing it).
  EXPECT_EQ(l.Set(1, "other"), 1);
  EXPECT_EQ(l.Get(1, &s), 1);
  EXPECT_STREQ(s.Get(), "other");
  EXPECT_EQ(l.Set(1, 4.0), 1);
  EXPECT_EQ(l.Get(1, &d), 1);
  EXPECT_EQ(d.Get(), 4.0);
  Streng t("again");
  EXPECT_EQ(l.Set(1, &t), 1);
  EXPECT_EQ(l.Get(1, &s), 1);
  EXPECT_STREQ(s.Get(), "again");
  // A null text is refused by both Set and Add.
  EXPECT_EQ(l.Set(1, static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(l.Add(1, static_cast<const char*>(nullptr)), 0);
}

TEST_F(ResBuf, ChangeCodeConvertsOrRefusesAcrossKinds) {
  CqResBuffer l;
  // On an empty list there is nothing to change, so -3 is stored.
  EXPECT_EQ(l.ChangeCode(40, 41), 0);
  EXPECT_EQ(LastError(), -3);
  l.Add(40, 2.7);
  l.Add(1, "text");
  l.Add(-3);
  resbuf* real = l.Get(1);
  resbuf* text = l.Get(2);
  resbuf* marker = l.Get(3);

  // The given buffer must carry the from-code; it carries 40, not 41, so -4 is stored.
  EXPECT_EQ(l.ChangeCode(41, 42, real), 0);
  EXPECT_EQ(LastError(), -4);
  // A real under a text code would be freed as a pointer: refused.
  EXPECT_EQ(l.ChangeCode(40, 1, real), 0);
  EXPECT_EQ(LastError(), -5);
  EXPECT_EQ(real->restype, 40);
  EXPECT_EQ(l.ChangeCode(1, 40, text), 0);  // and a text is never lost
  EXPECT_EQ(LastError(), -5);
  // A text under a point code is refused as well.
  EXPECT_EQ(l.ChangeCode(1, 10, text), 0);
  // Numbers convert between real, short and long.
  EXPECT_EQ(l.ChangeCode(40, 70, real), 1);
  DT_Int i;
  EXPECT_EQ(l.Get(70, &i), 1);
  EXPECT_EQ(i.Get(), 2);
  // -999 as the from-code matches whatever code the buffer carries, here 70.
  EXPECT_EQ(l.ChangeCode(-999, 90, real), 1);
  DT_Longint lg;
  EXPECT_EQ(l.Get(90, &lg), 1);
  EXPECT_EQ(lg.Get(), 2);
  // -1: the value type of the current code.
  EXPECT_EQ(l.ChangeCode(1, -1, text), 1);
  // -1 maps code 1 to its value type, 5005 as in the table above.
  EXPECT_EQ(text->restype, 5005);
  // A code of unknown type keeps the value as it is.
  EXPECT_EQ(l.ChangeCode(5005, 18, text), 1);
  // Code 18 has type 0, so -1 finds nothing to map to and stores -2.
  EXPECT_EQ(l.ChangeCode(18, -1, text), 0);
  EXPECT_EQ(LastError(), -2);
  Streng s;
  EXPECT_EQ(l.Get(18, &s), 1);
  EXPECT_STREQ(s.Get(), "text");
  // A buffer without a value takes a zero value of the new kind.
  EXPECT_EQ(l.ChangeCode(-3, 1, marker), 1);
  EXPECT_EQ(l.Get(1, &s), 1);
  EXPECT_STREQ(s.Get(), "");

  CqResBuffer m;
  m.Add(40, 1.0);
  m.Add(70, 3);
  m.Add(40, 2.0);
  // Every code-40 buffer is rewritten, and the code-70 buffer between them is left alone.
  EXPECT_EQ(m.ChangeAllCodes(40, 41), 1);
  EXPECT_EQ(Codes(m), (std::vector<int>{41, 70, 41}));
  EXPECT_EQ(m.ChangeAllCodes(41, 1), 0);  // refused at the first one
  EXPECT_EQ(LastError(), -5);
}

TEST_F(ResBuf, ChangeTypeResetsTextsSafely) {
  CqResBuffer l;
  l.Add(1, "abc");
  l.Add(40, 2.5);
  // s is preset to "x" and reads back empty, so the text was reset rather than carried over.
  EXPECT_EQ(l.ChangeType(1, 2, 1, 1), 1);
  Streng s("x");
  EXPECT_EQ(l.Get(2, &s), 1);
  EXPECT_STREQ(s.Get(), "");
  // A real turned into a text code becomes an empty text (its bits are
  // never taken for a pointer).
  EXPECT_EQ(l.ChangeType(40, 1, 1, 0), 1);
  EXPECT_EQ(l.Get(1, &s), 1);
  EXPECT_STREQ(s.Get(), "");
  l.Add(3, "keep");
  // A text moved to a real code is refused with -5, and its text survives.
  EXPECT_EQ(l.ChangeType(3, 40, 1, 0), 0);
  EXPECT_EQ(LastError(), -5);
  EXPECT_EQ(l.Get(3, &s), 1);
  EXPECT_STREQ(s.Get(), "keep");
  // No buffer carries code 99, so -1 is stored.
  EXPECT_EQ(l.ChangeType(99, 1, 1, 0), 0);
  EXPECT_EQ(LastError(), -1);
}

TEST_F(ResBuf, ChangeDXFtoRTCodes) {
  CqResBuffer l;
  // An empty list is refused with -1.
  EXPECT_EQ(l.ChangeDXFtoRTCodes(), 0);
  EXPECT_EQ(LastError(), -1);
  l.Add(1, "a");
  const double pt[3] = {1, 2, 3};
  l.Add(10, pt);
  l.Add(40, 1.0);
  l.Add(70, 1);
  // The text, point, real and short codes become their value types 5005, 5002, 5001 and 5003, as
  // in the table.
  EXPECT_EQ(l.ChangeDXFtoRTCodes(), 1);
  EXPECT_EQ(Codes(l), (std::vector<int>{5005, 5002, 5001, 5003}));
  CqResBuffer m;
  m.Add(40, 1.0);
  m.Add(18);
  m.Add(70, 1);
  // The walk stops at code 18, which has no type. The real before it is already converted, 18 and
  // the 70 after it keep their codes, and -2 is stored.
  EXPECT_EQ(m.ChangeDXFtoRTCodes(), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(Codes(m), (std::vector<int>{5001, 18, 70}));
}

TEST_F(ResBuf, SizeInBytes) {
  CqResBuffer l;
  int32_t size = -1;
  EXPECT_EQ(l.SizeInBytes(nullptr, &size, 0, 1), 0);
  EXPECT_EQ(LastError(), -1);
  l.Add(1, "abc");
  l.Add(70, 1);
  l.Add(40, 1.0);
  // The totals fit 4 bytes for "abc" with its terminator, 4 for the short and 8 for the real,
  // giving 16. With 8 as the third argument each item rounds up to 8, giving 24. A fourth argument
  // of 0 stops after the first buffer, giving 4. Starting at the second buffer counts only 4 + 8 =
  // 12.
  EXPECT_EQ(l.SizeInBytes(nullptr, &size, 8, 1), 3);
  EXPECT_EQ(size, 24);
  EXPECT_EQ(l.SizeInBytes(nullptr, &size, 0, 1), 3);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(l.SizeInBytes(nullptr, &size, 1, 0), 1);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(l.SizeInBytes(l.Get(2), &size, 0, 1), 2);
  EXPECT_EQ(size, 12);
  // A null size pointer is refused with -2.
  EXPECT_EQ(l.SizeInBytes(nullptr, nullptr, 0, 1), 0);
  EXPECT_EQ(LastError(), -2);
  // A code-90 buffer, type 5010, cannot be measured: -4.
  l.Add(90, 5);
  EXPECT_EQ(l.SizeInBytes(nullptr, &size, 0, 1), 0);
  EXPECT_EQ(LastError(), -4);
  CqResBuffer u;
  // Code 18 has no type: -3.
  u.Add(18);
  EXPECT_EQ(u.SizeInBytes(nullptr, &size, 0, 1), 0);
  EXPECT_EQ(LastError(), -3);
}

TEST_F(ResBuf, GetAndExistModes) {
  CqResBuffer l;
  l.Add(1, "alpha");
  l.Add(2, "x");
  l.Add(1, "be");
  l.Add(1, "beta");
  // Index 0 selects the last buffer and 1 the first; an index past the length gives null.
  EXPECT_EQ(l.Get(static_cast<unsigned short>(0)), l.Siste());
  EXPECT_EQ(l.Get(static_cast<unsigned short>(1)), l.Forste());
  EXPECT_EQ(l.Get(static_cast<unsigned short>(5)), nullptr);
  // GetKode(code, n) finds the n-th buffer with that code. Given a start buffer, counting begins
  // at that buffer, so the second code 1 counted from "be" is "beta". An n of 0 gives null.
  EXPECT_EQ(l.GetKode(1, 3), l.Siste());
  EXPECT_EQ(l.GetKode(1, 2, l.Get(static_cast<unsigned short>(3))), l.Siste());
  EXPECT_EQ(l.GetKode(1, 0), nullptr);
  EXPECT_EQ(l.Exist(2), 1);
  EXPECT_EQ(l.Exist(3), 0);

  Streng beta("beta"), text("bet"), prefix("alphabet");
  // Mode 1 compares whole texts and returns the occurrence number among the code-1 buffers: "beta"
  // is the third, though it is fourth in the list.
  EXPECT_EQ(l.Exist(1, &beta, 1), 3);
  EXPECT_EQ(l.Exist(1, &text, 1), 0);
  // Mode 2: the buffer's text inside the given text, also at its very start.
  EXPECT_EQ(l.Exist(1, &prefix, 2), 1);
  EXPECT_EQ(l.Exist(1, &text, 2), 2);  // "be" inside "bet"
  EXPECT_EQ(l.Exist(1, &beta, 0), 3);
  EXPECT_EQ(l.Exist(1, &text, 0), 0);
  // A null text is refused with -1.
  EXPECT_EQ(l.Exist(1, nullptr, 0), 0);
  EXPECT_EQ(LastError(), -1);

  // With an out list the match and the rest of the chain are linked in,
  // borrowed: destroying the out list frees none of them.
  {
    CqResBuffer out;
    EXPECT_EQ(l.Exist(1, &text, 2, &out), 2);
    EXPECT_EQ(out.Lengde(), 2);
    // out begins at the matched "be", and its length of 2 counts "beta" after it.
    EXPECT_EQ(out.Forste(), l.GetKode(1, 2));
    EXPECT_EQ(out.AutoSlett(), 0);
    out.Add(5, "own");  // appended after the borrowed chain
    EXPECT_EQ(out.SlettListen(), 1);
  }
  // The source keeps its four buffers, and its tail is unlinked again from the buffer that out
  // appended.
  EXPECT_EQ(l.Lengde(), 4);
  EXPECT_EQ(l.Siste()->rbnext, nullptr);
  {
    CqResBuffer out;
    // Without a text, the out list runs from the code-2 buffer to the end: three buffers.
    EXPECT_EQ(l.Exist(2, &out), 1);
    EXPECT_EQ(out.Lengde(), 3);
  }
  CqResBuffer n;
  n.Add(1, 5.0);
  n.Add(1, "z");
  Streng z("z");
  // The first code-1 buffer holds a real, so the text search stops there with -2 instead of going
  // on to "z".
  EXPECT_EQ(n.Exist(1, &z, 0), 0);
  EXPECT_EQ(LastError(), -2);
}

TEST_F(ResBuf, DeleteAndSlettListenKeepTheChainIntact) {
  CqResBuffer l;
  for (int i = 0; i < 5; ++i) l.Add(70 + i, i);
  // DeleteElement takes a 1-based index. Indices 6 and 0 lie past either end, yet both return 1
  // and the length stays 5.
  EXPECT_EQ(l.DeleteElement(6), 1);
  EXPECT_EQ(l.DeleteElement(0), 1);
  EXPECT_EQ(l.Lengde(), 5);
  // Removing index 5 takes the tail off. Siste moves back to code 73, so the next Add links in
  // after it.
  EXPECT_EQ(l.DeleteElement(5), 1);
  EXPECT_EQ(l.Siste()->restype, 73);
  l.Add(80, 1);
  EXPECT_EQ(Codes(l), (std::vector<int>{70, 71, 72, 73, 80}));
  // A second argument of 0 is refused with -2; a code that is not present gives -1.
  EXPECT_EQ(l.Delete(71, 0), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(l.Delete(99), 0);
  EXPECT_EQ(LastError(), -1);
  // Deleting the head (70) and the tail (80) leaves Siste on 73.
  EXPECT_EQ(l.Delete(70), 1);
  EXPECT_EQ(l.Delete(80), 1);
  EXPECT_EQ(Codes(l), (std::vector<int>{71, 72, 73}));
  EXPECT_EQ(l.Siste()->restype, 73);

  // From the middle: the third of five and all after it go.
  CqResBuffer m;
  for (int i = 0; i < 5; ++i) m.Add(1, std::to_string(i).c_str());
  // Freeing from the third buffer removes it and every buffer after it. Siste becomes the second
  // buffer, and the next Add links in after it.
  EXPECT_EQ(m.SlettListen(m.Get(static_cast<unsigned short>(3))), 1);
  EXPECT_EQ(m.Lengde(), 2);
  EXPECT_EQ(m.Siste(), m.Get(static_cast<unsigned short>(2)));
  m.Add(2, "new");
  EXPECT_EQ(m.Lengde(), 3);
  EXPECT_EQ(m.SlettListen(), 1);
  EXPECT_EQ(m.Lengde(), 0);
  // A list that is already empty returns 0.
  EXPECT_EQ(m.SlettListen(), 0);
}

TEST_F(ResBuf, LinkedChainsAreCutOffBeforeFreeing) {
  // foreign is a two-buffer chain that the test itself frees at the end.
  resbuf* foreign = WINQDS00_newrb(1);
  foreign->resval.rstring = dr_strdup("foreign");
  foreign->rbnext = WINQDS00_newrb(40);
  {
    CqResBuffer l;
    l.Add(1, "own");
    EXPECT_EQ(l.AddLink(foreign), 1);
    EXPECT_EQ(l.AddLink(foreign), 0);  // already in the list: no loop
    // One buffer of its own plus the two foreign buffers.
    EXPECT_EQ(l.Lengde(), 3);
    l.Add(70, 1);
    EXPECT_EQ(l.Lengde(), 4);
  }
  // When the list is destroyed, the code-70 buffer it appended is cut off foreign's tail.
  // Foreign's text is still intact afterwards.
  EXPECT_EQ(foreign->rbnext->rbnext, nullptr);
  EXPECT_STREQ(foreign->resval.rstring, "foreign");
  WINQDS00_relrb(foreign);

  CqResBuffer a, b;
  a.Add(1, "a");
  b.Add(2, "b");
  b.Add(3, "c");
  // The copies are deep: the copied text pointers differ from those in b.
  EXPECT_EQ(a.AddCopyOf(&b), 1);
  EXPECT_EQ(a.AddCopyOf(&a), 1);  // its own chain, copied once
  EXPECT_EQ(Codes(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_NE(a.GetKode(2)->resval.rstring, b.Forste()->resval.rstring);
  CqResBuffer* c = new CqResBuffer;
  c->Add(4, "d");
  // The heap list c is taken in, raising the length from 6 to 7; the test does not delete c
  // afterwards.
  EXPECT_EQ(a.Add(c, 1), 1);
  EXPECT_EQ(a.Lengde(), 7);
  CqResBuffer u;
  u.Add(5021);
  // A code-5021 buffer cannot be copied: -2.
  EXPECT_EQ(a.AddCopyOf(&u), 0);
  EXPECT_EQ(LastError(), -2);
}

TEST_F(ResBuf, InsertElement) {
  CqResBuffer l;
  DT_Double d(1.5);
  Streng s("s");
  DT_Punkt p(1, 2, 3);
  EXPECT_EQ(l.InsertElement(5001, &d, 40, 0), 1);
  EXPECT_EQ(l.InsertElement(5005, &s, -1, 1), 1);
  EXPECT_EQ(l.InsertElement(5002, &p, 10, 2), 1);
  EXPECT_EQ(l.InsertElement(-3, nullptr, -3, 99), 1);
  // Positions are 1-based, and anything past the end appends. Code -1 stores the value under its
  // RT code, 5005.
  EXPECT_EQ(Codes(l), (std::vector<int>{5005, 10, 40, -3}));
  Streng out;
  EXPECT_EQ(l.Get(5005, &out), 1);
  EXPECT_STREQ(out.Get(), "s");
  boxes_.Clear();
  // 5021 is not accepted as an RT code. A box names it, and a buffer with code 77 still ends the
  // list.
  EXPECT_EQ(l.InsertElement(5021, nullptr, 77, 0), 0);
  ASSERT_FALSE(boxes_.Count() == 0);
  EXPECT_EQ(boxes_.Last().text, "CqResBuffer: Not a valid RT-Code 5021.");
  EXPECT_EQ(l.Siste()->restype, 77);
}

TEST_F(ResBuf, GetRbAsStringAndEditInDialog) {
  CqResBuffer l;
  const double pt[3] = {1, 2.5, -3};
  const int32_t en[2] = {0xABC, 0};
  l.Add(10, pt);
  l.Add(70, -4);
  l.Add(1, "100%");
  l.Add(-1, en);
  l.Add(90, 77);
  l.Add(40, 0.25);
  l.Add(-3);
  l.Add(5021);
  // Points are shown in fixed-width three-decimal fields, texts in quotes with % kept literally,
  // the entity name's first word in hex, reals with six decimals, and unknown kinds by their code.
  const char* expected[] = {"       1.000,        2.500,       -3.000",
                            "-4",
                            "\"100%\"",
                            "<Entity name:      abc>)",
                            "77",
                            "0.250000",
                            "-3",
                            "UNKNOWN type 5021."};
  for (int i = 0; i < 8; ++i) {
    Streng s;
    // GetRbAsString takes a 1-based index.
    EXPECT_EQ(l.GetRbAsString(i + 1, &s), 1);
    EXPECT_STREQ(s.Get(), expected[i]);
  }
  Streng s;
  EXPECT_EQ(l.GetRbAsString(static_cast<const resbuf*>(nullptr), &s), 0);
  boxes_.Clear();
  // EditInDialog shows each of the eight lines in its own box and returns 0.
  EXPECT_EQ(l.EditInDialog("title"), 0);
  ASSERT_EQ(boxes_.Count(), 8u);
  EXPECT_EQ(boxes_.Boxes()[2].text, "\"100%\"");
}

TEST_F(ResBuf, PlainNewAndRelease) {
  resbuf* rb = WINQDS00_newrb(1);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->rbnext, nullptr);
  EXPECT_EQ(rb->restype, 1);
  // A fresh buffer takes its kind from its code's type, RTSTR for code 1, and holds no string yet.
  EXPECT_EQ(rb->valtype, RTSTR);
  EXPECT_EQ(rb->resval.rstring, nullptr);
  rb->resval.rstring = dr_strdup("freed with the record");
  rb->rbnext = WINQDS00_newrb(40);
  rb->rbnext->resval.rreal = 1e300;  // never taken for a pointer
  // The release walks the chain along rbnext, freeing texts with their records; a null chain also
  // returns 1.
  EXPECT_EQ(WINQDS00_relrb(rb), 1);
  EXPECT_EQ(WINQDS00_relrb(nullptr), 1);
  // The constructor takes a raw buffer in as a one-element list.
  CqResBuffer w(WINQDS00_newrb(70));
  EXPECT_EQ(w.Lengde(), 1);
  EXPECT_EQ(w.AutoSlett(5), 1);
  EXPECT_EQ(w.AutoSlett(-1), 1);
}

// A chain built the platform's way leaves the kind unset: the code says
// what each buffer holds, so it is read, copied and freed (ASan sees a leak
// of the texts otherwise).
TEST_F(ResBuf, ChainWithoutKindsGoesByItsCodes) {
  // raw builds a zeroed buffer with only its code set, so its kind stays unset.
  auto raw = [](int code) {
    resbuf* rb = static_cast<resbuf*>(dr_get_mem(sizeof(resbuf)));
    std::memset(rb, 0, sizeof *rb);
    rb->restype = static_cast<int16_t>(code);
    return rb;
  };
  resbuf* head = raw(1);
  head->resval.rstring = dr_strdup("platform text");
  head->rbnext = raw(40);
  head->rbnext->resval.rreal = 2.5;
  head->rbnext->rbnext = raw(1000);
  head->rbnext->rbnext->resval.rstring = dr_strdup("second");
  {
    // With the second argument 1, the list takes the chain; the test never frees head itself.
    CqResBuffer l(head, 1);
    Streng text(static_cast<const char*>(nullptr));
    ASSERT_EQ(l.Get(1, &text), 1);
    EXPECT_STREQ(text.Get(), "platform text");
    DT_Double d(0.0);
    ASSERT_EQ(l.Get(40, &d), 1);
    EXPECT_EQ(d.Get(), 2.5);
    Streng form(static_cast<const char*>(nullptr));
    // Code 1000 is formatted as a text purely from its code, which has type 5005 in the table.
    ASSERT_EQ(l.GetRbAsString(head->rbnext->rbnext, &form), 1);
    EXPECT_STREQ(form.Get(), "\"second\"");
    CqResBuffer copy;
    ASSERT_EQ(copy.AddCopyOf(&l), 1);
    ASSERT_EQ(copy.Get(1000, &text), 1);
    EXPECT_STREQ(text.Get(), "second");
  }
  resbuf* plain = raw(1);
  plain->resval.rstring = dr_strdup("freed by WINQDS00_relrb");
  EXPECT_EQ(WINQDS00_relrb(plain), 1);
}

}  // namespace

#include <testsupport/locale.h>

namespace {

// Skipped where no comma-decimal locale exists; otherwise the real must still print with a decimal
// point.
TEST_F(ResBuf, TextFormIgnoresTheHostLocale) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  if (!comma.ok()) GTEST_SKIP() << "no comma-decimal locale";
  CqResBuffer l;
  l.Add(40, 0.25);
  Streng s;
  EXPECT_EQ(l.GetRbAsString(1, &s), 1);
  EXPECT_STREQ(s.Get(), "0.250000");
}

}  // namespace
