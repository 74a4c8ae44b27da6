#include "plot/postscript_format.hpp"

namespace vn {

// The procedures that the drawing, the text composition and the
// pass-through fragments call by name. Written inside the driver's
// dictionary, after its own m, l, s, sd and slw; ends that dictionary.
const std::string_view kPostScriptFontProlog = R"PS(
/bd {bind def} bind def
/ed {exch def} bd
/ED {exch def} bd
/rxy where {pop} {/rxy {} def} ifelse
/xm 0 def /ym 0 def
/rm {rxy rmoveto} bd
/rl {rxy rlineto} bd
/sh {show} bd
/cp {currentpoint} bd
/np {newpath} bd
/GS {gsave} bd
/GR {grestore} bd
/D {def} bd
/E {exch} bd
/A {add} bd
/S {sub} bd
/M {mul} bd
/ST {store} bd
/tr {translate} bd

/symbvec [61 /notequal 60 /lessequal 49 /approxequal 50 /arrowdblboth
 51 /arrowdblleft 52 /arrowdblright 62 /greaterequal 56 /infinity
 53 /proportional 54 /florin 55 /radical 57 /gradient 48 /partialdiff
 33 /integral 38 /plusminus 65 /arrowleft 66 /arrowright 67 /arrowboth
 69 /dotmath 90 /equivalence 124 /braceex 72 /element 73 /notelement
 72 /element] def

/FONT_ARRAY [/AvantGarde-Book /AvantGarde-BookOblique /AvantGarde-Demi
 /AvantGarde-DemiOblique /Courier /Courier-Oblique /Courier-Bold
 /Courier-BoldOblique /Helvetica /Helvetica-Oblique /Helvetica-Bold
 /Helvetica-BoldOblique /LubalinGraph-Book /LubalinGraph-BookOblique
 /LubalinGraph-Demi /LubalinGraph-DemiOblique /NewCenturySchlbk-Roman
 /NewCenturySchlbk-Italic /NewCenturySchlbk-Bold
 /NewCenturySchlbk-BoldItalic /Souvenir-Light /Souvenir-LightItalic
 /Souvenir-Demi /Souvenir-DemiItalic /Times-Roman /Times-Italic /Times-Bold
 /Times-BoldItalic /Symbol /Helvetica-Narrow /Helvetica-Narrow-Bold
 /Helvetica-Narrow-Oblique /Helvetica-Narrow-BoldOblique /Bookman-Demi
 /Bookman-DemiItalic /Bookman-Light /Bookman-LightItalic /Palatino-Roman
 /Palatino-Bold /Palatino-Italic /Palatino-BoldItalic
 /ZapfChancery-MediumItalic /ZapfDingbats] def
/ENCF 43 array def 0 1 42 {ENCF exch 0 put} for

/RESDict 12 dict def
/ReEncoS {RESDict begin /vec ed /newname ed /basename ed
 /basedict basename findfont def /newfont basedict maxlength dict def
 basedict {exch dup /FID ne {dup /Encoding eq
  {exch dup length array copy newfont 3 1 roll put}
  {exch newfont 3 1 roll put} ifelse} {pop pop} ifelse} forall
 newfont /FontName newname put
 vec aload pop vec length 2 idiv {newfont /Encoding get 3 1 roll put} repeat
 newname newfont definefont pop end} bd
/LTEXTEncoding where {pop} {
 /LTEXTEncoding 256 array def
 0 1 127 {LTEXTEncoding exch dup StandardEncoding exch get put} for
 LTEXTEncoding 128 [/trademark /perthousand /bullet /florin /dagger
  /daggerdbl /Lslash /lslash /braceleft /bracketleft /braceright
  /bracketright /backslash /bar /OE /oe /dotlessi] putinterval
 145 1 159 {LTEXTEncoding exch dup 48 add StandardEncoding exch get put} for
 LTEXTEncoding 160 ISOLatin1Encoding 160 96 getinterval putinterval
 [160 /Ydieresis 168 /ellipsis 175 /fraction 178 /guilsinglleft
  179 /guilsinglright 180 /Zcaron 184 /Scaron 185 /scaron 188 /zcaron
  189 /fi 190 /fl] aload length 2 idiv {LTEXTEncoding 3 1 roll put} repeat
} ifelse
/ChEncoding {RESDict begin /newname ed /basename ed
 /basedict basename findfont def /newfont basedict maxlength dict def
 basedict {exch dup /FID ne {exch newfont 3 1 roll put} {pop pop} ifelse}
 forall newfont /Encoding LTEXTEncoding put newfont /FontName newname put
 newname newfont definefont pop end} bd

/PRESENT_FONT {FONT_ARRAY exch get /Font resourcestatus
 {pop pop true} {false} ifelse} bd
/procdict 5 dict def
/ReEncode_Proc {procdict begin /rx ed rx PRESENT_FONT {
 rx 28 eq {FONT_ARRAY rx get dup symbvec ReEncoS}
 {FONT_ARRAY rx get dup ChEncoding /scandvec where
  {pop FONT_ARRAY rx get dup scandvec ReEncoS} if} ifelse} if end} bd
/EFIN {procdict begin /ix ed ix 42 ne {ENCF ix get 0 eq
 {ix ReEncode_Proc ENCF ix 1 put} if} if end} bd
/SFD 5 dict def
/FONT {SFD begin /fsz ed 1 sub cvi /fix ed
 fix 0 lt fix 42 gt or {/fix 4 def} if fix EFIN
 fix PRESENT_FONT {FONT_ARRAY fix get} {/Courier} ifelse
 findfont fsz scalefont setfont end} bd

/SEP {} bd
/df 5 def /idf 5 def /ds 12.0 def
/rfm {ds 1.2 M round} bd
/pagefont {5 ds FONT} bd
/dFnt {df ds FONT} bd
/gFnt {29 ds FONT} bd
/iFnt {idf ds .75 M FONT} bd
/siFnt {idf ds .6 M FONT} bd
/giFnt {29 ds .73 M FONT} bd
/gsiFnt {29 ds .6 M FONT} bd
/rsFnt {/ds E D dFnt} bd
/ndFnt {/df E D dFnt} bd
/niFnt {/idf E D} bd
/cx {currentpoint pop} bd
/cy {currentpoint E pop} bd
/udl false def

/ln {sh udl {ulx} if dFnt 0 cy rfm S m} bd
/r {sh 0 cy m} bd
/WS {sh} bd
/uls {sh /ulx0 cx D /udl true D} bd
/ulx {GS np ulx0 cy ds .1 M S moveto cx cy ds .1 M S lineto
 ds .6 M 12 div setlinewidth stroke GR /udl false D} bd
/ule {sh ulx} bd
/LN {sh 26 ds 1.2 M FONT (ln) sh dFnt ds 5 div 0 rmoveto} bd

/do {sh 0 ds .36 M round neg rmoveto iFnt} bd
/doe {sh 0 ds .36 M round rmoveto dFnt} bd
/id {sh 0 ds .18 M round neg rmoveto siFnt} bd
/ide {sh 0 ds .18 M round rmoveto iFnt} bd
/up {sh 0 ds .42 M round rmoveto iFnt} bd
/upe {sh 0 ds .42 M round neg rmoveto dFnt} bd
/iu {sh 0 ds .24 M round rmoveto siFnt} bd
/iue {sh 0 ds .24 M round neg rmoveto iFnt} bd
/dg {sh gFnt} bd /dge {sh dFnt} bd
/ig {sh giFnt} bd /ige {sh iFnt} bd
/sg {sh gsiFnt} bd /sge {sh iFnt} bd
/di {sh cp /dy E D /dx E D 0 ds .42 M round rmoveto iFnt} bd
/dim {sh /de1 cx D dx dy ds .36 M round S m} bd
/die {sh cx de1 max dy m dFnt} bd
/si {sh cp /sy E D /sx E D 0 ds .24 M round rmoveto siFnt} bd
/sim {sh /se1 cx D sx sy ds .18 M round S m} bd
/sie {sh cx se1 max sy m iFnt} bd

/su {/s4 E D /s3 E D cp /by E D /bx E D
 29 ds 1.4 M FONT bx by ds .2 M S m (S) sh
 /sc bx cx A 2 div ds .1 M A D /se cx D /ods ds D /ds ds .75 M D dFnt
 sc s3 S by ods .95 M A m} bd
/sum {sh sc s4 S by ds 1.15 M S m} bd
/sue {sh se ods .3 M A by m /ds ods D dFnt} bd
/in {/i2 E D /i1 E D cp /by E D /bx E D
 29 ds 1.4 M FONT bx by ds .3 M S m (!) sh
 /sc bx cx A 2 div D /se cx D /ods ds D /ds ds .75 M D dFnt
 sc ods .3 M A i1 S by ods 1.2 M A m} bd
/inm {sh sc ods .2 M A i2 S by ods 1.6 M S m} bd
/ine {sh se ods .3 M A by m /ds ods D dFnt} bd
/kv {/k2 E D /k1 E D cp /by E D /bx E D /ods ds D /ds ds .9 M D dFnt
 bx k1 A by ods A m} bd
/kvm {/kn E D sh bx k2 A by ods S m} bd
/kve {/kd E D sh /kl kn kd max D GS np bx by ods .28 M A moveto kl 0 rlineto
 3.2 setlinewidth stroke GR bx kl A by m /ds ods D dFnt} bd
/sk {/q2 E D /q1 E D cp /by E D /bx E D /ods ds D /ds ds .75 M D dFnt
 /bl by ods .15 M A D bx q1 A bl ods .65 M A m} bd
/skm {/qn E D sh bx q2 A bl ods .75 M S m} bd
/ske {/qd E D sh /ql qn qd max D GS np bx bl ods .28 M A moveto ql 0 rlineto
 3.2 setlinewidth stroke GR bx ql A by m /ds ods D dFnt} bd

/MV {5.7 M round cy m} bd
/WP {sh cp /by E D /bx E D siFnt bx ds .1 M A by ds .4 M A m (w) sh
 gFnt bx ds .5 M A by m (/) sh siFnt cx by m (o) sh dFnt} bd
/B_hlp {/bs E D cp /by E D /bx E D
 /Symbol findfont [ds 1.5 M 0 0 ds 3 M 0 0] makefont setfont
 bx by ds bs (|) eq {1.0} {.57} ifelse M S m bs sh cx by m dFnt} bd
/LB {sh (\() B_hlp} bd /EB {sh (\)) B_hlp} bd
/LS {sh ([) B_hlp} bd /ES {sh (]) B_hlp} bd
/LC {sh ({) B_hlp} bd /EC {sh (}) B_hlp} bd
/VB {sh (|) B_hlp} bd /SL {sh (\244) B_hlp} bd
/QS {sh (\326) B_hlp /qx cx D} bd
/QE {sh GS np qx cy ds 2.15 M A moveto cx cy ds 2.15 M A lineto
 .4 setlinewidth stroke GR} bd
/HX {sh cp /hy E D /hx E D (h) sh GS np hx hy ds .55 M A moveto
 ds .4 M 0 rlineto ds .05 M setlinewidth stroke GR} bd
/BI {sh 0 ds 1.2 M rmoveto} bd /BIE {pop sh 0 ds 1.2 M neg rmoveto} bd
/BD {sh 0 ds 1.2 M neg rmoveto} bd /BDE {pop sh 0 ds 1.2 M rmoveto} bd
/TAB {sh /tw ds .6 M 8 M D cx tw div floor 1 A tw M cy m} bd
/sq {sh 29 ds FONT (\326) sh /qx cx D dFnt} bd
/sqe {pop sh cp /ty E D /tx E D np qx ty ds A moveto tx ty ds A lineto
 2.0 setlinewidth stroke tx ty m} bd
/xsh {dup stringwidth pop 2 div neg 0 rmoveto sh} bd
/CCU {/cs E D /cc E D cp /ty E D /tx E D cc sh /tw cx tx S D
 tx tw 2 div A ty ds .25 M A m cs xsh tx tw A ty m} bd
/CCL {/cs E D /cc E D cp /ty E D /tx E D cc sh /tw cx tx S D
 tx tw 2 div A ty m cs xsh tx tw A ty m} bd
/ccD 8 dict def
/CCG {ccD begin /cs ED /cc ED cp /ty ED /tx ED gFnt cc sh /tw cx tx S D
 dFnt tx tw 2 div A ty ds .4 M A m cs xsh tx tw A ty m end} bd
/CCg {ccD begin /cs ED /cc ED cp /ty ED /tx ED gFnt cc sh /tw cx tx S D
 dFnt tx tw 2 div A ty ds .2 M A m cs xsh tx tw A ty m end} bd
/BS {ds .2 M M neg 0 rmoveto} bd
/ro {/ra E D GS cp tr ra cvi rotate 0 0 m} bd
/roe {pop sh GR} bd

/Voklogo {/va E 56.6929 M D GS 0 setgray cp tr 1 .6 scale
 np va 10 div va 1.3333 M moveto 0 va 1.3333 M va 10 div 0 360 arc stroke
 np va 0 moveto 0 0 va 0 360 arc stroke .7 1 scale
 np va 0 moveto 0 0 va 0 360 arc stroke
 np va .03 M neg va neg moveto va .06 M 0 rlineto 0 va 2 M rlineto
 va .06 M neg 0 rlineto closepath stroke GR} bd
/putsymbol {/pst E D /psz E D /psy E D /psx E D 43 psz FONT
 GS np 0 0 moveto pst false charpath pathbbox GR
 /py2 E D /px2 E D /py1 E D /px1 E D
 psx px1 px2 A 2 div S psy py1 py2 A 2 div S moveto pst sh dFnt} bd
/Arrow {/ag E D /al E D /aw E D /aa E D GS xm ym tr aa rotate np 0 0 moveto
 aw neg aw lineto aw neg aw 3 div lineto al neg aw 3 div lineto
 al neg aw 3 div neg lineto aw neg aw 3 div neg lineto aw neg aw neg lineto
 closepath ag 0 ge {ag setgray fill} {ag neg setlinewidth stroke} ifelse GR} bd
/SmallArrow {/sl E D /sa E D GS xm ym tr sa rotate
 np -20 0 moveto sl neg 0 lineto 1 setgray 10 setlinewidth stroke
 np -20 0 moveto sl neg 0 lineto 0 setgray 2.0 setlinewidth stroke
 np 0 0 moveto -24 8 lineto -24 -8 lineto closepath fill GR} bd
/ArrowHead {/sa E D GS xm ym tr sa rotate 0 setgray
 np 0 0 moveto -24 8 lineto -24 -8 lineto closepath fill GR} bd
/XArrow {GS 0 setgray 3.0 setlinewidth np 411 245 moveto xm 245 lineto stroke
 np xm 245 moveto xm 45 S 260 lineto xm 45 S 230 lineto closepath fill GR} bd
/YArrow {GS 0 setgray 3 setlinewidth np 411 245 moveto 411 ym lineto stroke
 np 411 ym moveto 396 ym 45 S lineto 426 ym 45 S lineto closepath fill GR} bd
/WhiteCover {GS 1 setgray np 0 0 moveto 2000 0 lineto 2000 1700 lineto
 0 1700 lineto closepath fill GR 0 setgray} bd

/Pmat [32 0 0 8 0 0] def
/HEX <0808080808080808080808080808080808080808080808080808080
 8FFFFFFFF> def
/VIDEO true def
/PatProc {} def
/Pd 8 dict def Pd begin /FontType 3 def /FontMatrix [.001 0 0 .001 0 0] def
 /FontBBox [0 0 1000 1000] def /Encoding 256 array def
 0 1 255 {Encoding exch /.notdef put} for Encoding 88 /X put
 /BuildChar {pop pop 1000 0 setcharwidth PatProc} def end
/LoadPatternFont {FontDirectory /Px known not {/Px Pd definefont pop} if
 /Px findfont [128 0 0 32 0 0] makefont setfont} bd
/Paint {/pr E D /pc E D cp /py E D /px E D
 pr {px py moveto pc {(X) show} repeat /py py 32 A D} repeat} bd
/CalcBox {closepath clip pathbbox /uy E D /ux E D /ly E D /lx E D
 np lx ly moveto ux lx S 32 div truncate cvi 1 A
 uy ly S 8 div truncate cvi 1 A} bd
/SetPattern {/PatProc {GS 1000 1000 scale 32 8 VIDEO Pmat HEX imagemask GR}
 D} bd
/PAINT {/VIDEO E D save SetPattern LoadPatternFont CalcBox Paint restore np} bd
end
)PS";

}  // namespace vn
