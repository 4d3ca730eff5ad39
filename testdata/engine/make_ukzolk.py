# Generates the engine's numbered message texts:
#   python3 testdata/engine/make_ukzolk.py testdata/engine/UKzolk.txt
# Each line: the number in a 9-character field, then the text. A message's
# first text holds a tag in columns 1-7 and its format from column 8; a
# format too long for one text goes on in the next numbers, each from
# column 2. Nothing beyond column 67 of a text counts, and a piece never ends
# with a blank (trailing blanks are dropped) or, before the last, with ")".
msgs = {}
def m(num, *pieces):
    whole = "".join(pieces)
    out = []
    limit = 60
    while whole:
        cut = min(limit, len(whole))
        if cut < len(whole):
            # no piece may end with a blank (it would be dropped) or with ")"
            while cut > 1 and (whole[cut - 1] in " )"):
                cut -= 1
        out.append(whole[:cut])
        whole = whole[cut:]
        limit = 66
    msgs[num] = out

H = "A6,A6,1X,A6,1X,A6,A6,1X,A6,1X,A6"
m(32120, "(/' *** THE DATA SET DOES NOT START WITH A RECORD 90.'",
         "/' *** ITS RECORDS ARE SKIPPED UP TO THE NEXT RECORD 90.'//)")
m(32123, "(/' *** UNKNOWN DATA-SET CODE IN RECORD 90.'",
         "/' *** THE DATA SET IS SKIPPED UP TO THE NEXT RECORD 90.'//)")
m(32126, "(/' *** THE CALCULATION CONTINUES AT HELD ELEMENT',F7.0)")
m(32128, "(' ZOLK INPUT DATA   ALIGNMENT: '," + H + "/' DATE',I3,'.',I2,'.',I4/"
         "/' ELEM    RADIUS START  PARAMETER C   X START    Y START   PART L  OFFS S'/"
         "'        RADIUS END     LENGTH       X END      Y END   REST L  OFFS E'/)")
m(32132, "(' RECORD 01:',F12.3,F6.1,F14.6//)")
m(32137, "(' ZOLK ALIGNMENT CALCULATION - RESULTS',30X,'PAGE',I4//)")
m(32141, "(' ALIGNMENT: '," + H + ",5X,'DATE',I3,'.',I2,'.',I4/"
         "/' ELEM    STATION     RADIUS PARAMETER   X          Y      DIRECT'"
         "/'         LENGTH  RADIUS END             X END      Y END  DIR END'/"
         "' ','----------------------------------------------------------------------------')")
m(32147, "(' ZOLK ALIGNMENT CALCULATION - MESSAGES'/",
         "' --------------------------------------'/)")
m(32149, "(' ALIGNMENT: '," + H + ",5X,'DATE',I3,'.',I2,'.',I4/)")
# Calculation messages.
m(32153, "(/' *** PART LENGTH OUTSIDE ELEMENT',F7.0,':',F12.3,' OF',F12.3)")
m(32155, "(/' *** OFFSET OF ELEMENT',F7.0,' TOO LARGE:',F12.3)")
m(32157, "(/' *** STRETCH CANNOT BE CLOSED AT ELEMENT',F7.0)")
m(32159, "(/' *** LINE DOES NOT MEET THE CIRCLE, DISTANCE',F12.3)")
m(32162, "(/' *** CIRCLES DO NOT INTERSECT, DISTANCE OF CENTRES',F12.3)")
m(32165, "(/' *** NEGATIVE LENGTH OF ELEMENT',F7.0,':',F12.3)")
m(32167, "(/' *** GAP ELEMENT',F7.0,' HAS NO RADIUS')")
m(32170, "(/' *** NO TRANSITION FITS BETWEEN ELEMENTS',F7.0,' AND',F7.0)")
m(32172, "(/' *** OFFSETS OF ARC',F7.0,' DIFFER: END OFFSET SET TO START')")
m(32174, "(/' *** RESULT TABLE FULL: RESULT ROWS START AGAIN AT ROW 1')")
m(32176, "(/' *** NO SOLUTION FOR ELEMENT',F7.0)")
m(32179, "(/' *** LENGTH OF ELEMENT',F7.0,' NOT ACCEPTED:',F12.3)")
m(32182, "(/' *** TURN OF ELEMENT',F7.0,' NOT ACCEPTED:',F12.4,' GON')")
m(32185, "(/' *** ELEMENT',F7.0,' GETS A NEGATIVE LENGTH:',F12.3)")
m(32188, "(/' ELEMENT',F7.0,' OFFSETS',F9.3,F9.3,' LENGTH ON OFFSET LINE',",
         "F12.3)")
m(32191, "(/' *** RADIUS ITERATION FAILED AT ELEMENT',F7.0)")
m(32194, "(/' RADIUS FOUND BETWEEN ELEMENTS',F7.0,' AND',F7.0)")
m(32197, "(/' *** RUN CUT AFTER ELEMENT',F7.0,' AT',F7.0,' LENGTH',F12.3)")
m(32200, "(/' *** RUN CUT BEFORE ELEMENT',F7.0,' AT',F7.0,' LENGTH',F12.3)")
m(32203, "(/' RADIUS AT ELEMENT',F7.0,' CHANGED BY THE OFFSET')")
m(32205, "(/' *** NO SAMPLE INTERVAL FOR ELEMENT',F7.0,' DEVIATION',F12.4)")
m(32208, "(/' *** NO CANDIDATE AT ELEMENT',F7.0,':',2F12.3)")
m(32211, "(/' *** NO CANDIDATE AT ELEMENT',F7.0,':',2F12.4)")
m(32214, "(/' *** TURN MISSING AT ELEMENT',F7.0,':',F12.4,' GON')")
m(32217, "(/' *** NO USABLE INTERVAL AT ELEMENT',F7.0,':',2F12.3)")
# Input errors.
m(32220, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': CODE',I4,' COUNT',I4)")
m(32223, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': NO FED-BACK ROW FITS')")
m(32225, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': APPROXIMATE ELEMENT'",
         ",' MUST BE AN ARC OR A STRAIGHT')")
m(32228, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': FREEDOM COUNT',I4)")
m(32231, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': TWO KINDS OF LENGTH')")
m(32234, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': CENTRE ELEMENT IS'",
         ",' NOT AN ARC')")
m(32237, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': NOT CLOSED',3I5)")
m(32240, "(/' WARNING AT ELEMENT',F7.0,': CLOTHOID RADIUS SIGNS CHANGED')")
m(32243, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': CLOTHOID WITHOUT'",
         ",' PARAMETER')")
m(32246, "(/' *** ELEMENT',F7.0,': CLOTHOID DOES NOT FIT ITS POINTS BY',",
         "F10.4)")
m(32248, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': CHORD LONGER THAN THE'",
         ",' DIAMETER BY',F10.4)")
m(32251, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': DOES NOT MEET THE'",
         ",' PREVIOUS ELEMENT')")
m(32254, "(/' *** ELEMENT',F7.0,': DIRECTION JUMP OF',F10.4,' GON')")
m(32257, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': RADIUS TO BE FOUND'",
         ",' WITHOUT LENGTH')")
m(32260, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': OFFSETS AND PART'",
         ",' LENGTHS IGNORED')")
m(32263, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': ELEMENT NOT FOUND')")
m(32265, "(/' *** INPUT ERROR AT ELEMENT',F7.0,': LENGTHS ON A CENTRE'",
         ",' ELEMENT')")
m(32268, "(/' *** INPUT ERROR: MORE THAN',I5,' ELEMENTS OR RESULT ROWS')")
m(32270, "(/' *** INPUT ERROR: THE DATA SET IS INCOMPLETE OR HAS NO HELD'",
         ",' ELEMENT'/' *** IT IS NOT CALCULATED'/)")
m(32273, "(' *** INVALID CHARACTER IN AN INTEGER FIELD OF THE RECORD:'/",
         "80A1/)")
m(32276, "(' *** INVALID CHARACTER IN A DECIMAL FIELD OF THE RECORD:'/",
         "80A1/)")
m(32279, "(' *** SECOND DECIMAL POINT IN A FIELD OF THE RECORD:'/80A1/)")
m(32282, "(/' *** RECORD OUT OF ORDER OR UNKNOWN IN THE DATA SET'/)")
m(32284, "(/' *** TITLE RECORD WITH A WRONG NUMBER'/)")
m(32287, "(/' *** NO RECORD 01 IN THE DATA SET'/)")
m(32289, "(/' *** TRANSITION FIT WITH A CLOTHOID AT AN END')")

out = []
for num in sorted(msgs):
    pieces = msgs[num]
    for k, p in enumerate(pieces):
        text = ("M%d " % num if k == 0 else " ") + p
        assert len(text) <= 67, (num, k, len(text), text)
        last = k == len(pieces) - 1
        assert text.rstrip().endswith(")") == last, (num, k, text)
        out.append("%9d%s" % (num + k, text))
        assert num + k not in msgs or k == 0, (num, k)
import sys
open(sys.argv[1], "w", newline="").write("".join(l + "\r\n" for l in out))
