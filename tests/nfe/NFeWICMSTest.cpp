// The item's ICMS group: every CST and CSOSN by layout version, model and
// final consumer, as golden tables of the group's name, layout id and fields.
#include "NFeWImpostosTeste.h"

#include <QRegularExpression>

#include <span>
#include <vector>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWICMSTestCasos {

namespace {
// Expected texts are narrow literals with accents, such as "Alíquota", so they are decoded as
// UTF-8 before they are compared with the QStrings the writer gives.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// Text-form templates that make the ids of the ICMS groups visible: each line
// holds an id in upper case between "<" and ">" followed by the id as
// written, and the writer appends the line of every group id it opens.
QStringList LayoutDosIds()
{
    QStringList r;
    // The upper-case form goes between the brackets and the written form after them, so "N10a"
    // becomes "<N10A>N10a". Resumo reads the part after ">" and so gets the id back with its own
    // letter case. A group whose id is not listed here adds no line, and Resumo then falls back to
    // showing the raw XML.
    for (const char* Id : {"N01", "N", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N11", "N12",
                           "N10a", "N10b", "N10c", "N10d", "N10e", "N10f", "N10g", "N10h"})
        r << u'<' + U(Id).toUpper() + u'>' + U(Id);
    return r;
}

// "Group/Id: tag=text tag/ ..." for the XML of one ICMS group holding one
// variant of plain fields ("tag/" an empty element); the XML itself when it is
// anything else, so that a failure shows what was written.
QString Resumo(const QString& Xml, const QByteArray& Txt)
{
    // Cuts each line after its first ">", so "<N02>N02" leaves "N02". Runs of line breaks count as
    // one separator and empty pieces are skipped, so a trailing line break adds no id. A line
    // without ">" is kept whole, because indexOf gives -1 and the cut then starts at 0.
    QStringList Ids;
    for (const QString& Linha : QString::fromUtf8(Txt).split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                             Qt::SkipEmptyParts))
        Ids << Linha.mid(Linha.indexOf(u'>') + 1);
    // Anchored at both ends, and the back-reference makes the closing tag equal the opening one,
    // so text before or after the ICMS element, or a second group next to the first, does not pass
    // as a single group.
    static const QRegularExpression Grupo(QStringLiteral("^<ICMS><(\\w+)>(.*)</\\1></ICMS>$"));
    // Captures 1 and 2 hold the tag and text of a filled field, capture 3 the tag of an empty
    // element. The text may not contain "<", so a field with nested elements does not match.
    static const QRegularExpression Campo(QStringLiteral("<(\\w+)>([^<]*)</\\1>|<(\\w+)/>"));
    const QRegularExpressionMatch g = Grupo.match(Xml);
    // Exactly two ids are accepted: N01 for the outer ICMS element and then the id of the variant.
    // With more, fewer or another first id the XML is returned with the ids found, which cannot
    // equal a golden text.
    if (!g.hasMatch() || Ids.size() != 2 || Ids[0] != QLatin1StringView("N01"))
        return Xml + QStringLiteral(" ids ") + Ids.join(u' ');
    QString r = g.captured(1) + u'/' + Ids[1] + u':';
    const QString Corpo = g.captured(2);
    // Pos is the end of the last field matched. The fields must follow one another without gaps,
    // since globalMatch would silently skip whatever it can't match.
    qsizetype Pos = 0;
    for (auto it = Campo.globalMatch(Corpo); it.hasNext();) {
        const QRegularExpressionMatch c = it.next();
        // Text between two fields means that the body is not a plain run of fields, so the XML is
        // returned as it came.
        if (c.capturedStart() != Pos)
            return Xml;
        Pos = c.capturedEnd();
        // "<orig>1</orig>" adds " orig=1" and "<UFST/>" adds " UFST/". An element written as an
        // opening and closing pair with nothing between gives "tag=", so the two ways of writing
        // an empty field stay distinct.
        r += u' ' + (c.captured(3).isEmpty() ? c.captured(1) + u'=' + c.captured(2) : c.captured(3) + u'/');
    }
    // The same check for the tail: anything left after the last field makes the result the raw
    // XML.
    return Pos == Corpo.size() ? r : Xml;
}

// Every value of the item filled, each amount with one of its own.
void Preenche(TICMS& I)
{
    // The enum values are not the first of their kind either: they show in the tables as orig=1,
    // modBC=3, modBCST=4 and motDesICMS=9, against the 0, 0, 0 and 1 of an untouched item.
    I.orig = oeEstrangeiraImportacaoDireta;
    I.modBC = dbiValorOperacao;
    // Percentages carry four decimals, so the text shows how many the field keeps: 10.1234 is
    // written as 10.12 in a two-decimal field and as 10.1234 in a four-decimal one. The whole
    // parts differ between percentages, which exposes a field written from the wrong member.
    I.pRedBC = V("10.1234");
    // The amounts run from 200.01 to 200.21 without repeating, so two swapped amounts change the
    // golden text.
    I.vBC = V("200.01");
    I.pICMS = V("12.1234");
    I.vICMS = V("200.02");
    I.vICMSOp = V("200.03");
    I.pDif = V("33.1234");
    I.vICMSDif = V("200.04");
    I.vBCFCP = V("200.05");
    I.pFCP = V("2.1234");
    I.vFCP = V("200.06");
    I.modBCST = dbisMargemValorAgregado;
    I.pMVAST = V("14.1234");
    I.pRedBCST = V("15.1234");
    I.vBCST = V("200.07");
    I.pICMSST = V("16.1234");
    I.vICMSST = V("200.08");
    I.vBCFCPST = V("200.09");
    I.pFCPST = V("4.1234");
    I.vFCPST = V("200.10");
    I.vBCSTRet = V("200.11");
    I.pST = V("19.1234");
    I.vICMSSubstituto = V("200.12");
    I.vICMSSTRet = V("200.13");
    I.vBCFCPSTRet = V("200.14");
    I.pFCPSTRet = V("5.1234");
    I.vFCPSTRet = V("200.15");
    I.vBCSTDest = V("200.16");
    I.vICMSSTDest = V("200.17");
    I.pRedBCEfet = V("21.1234");
    I.vBCEfet = V("200.18");
    I.pICMSEfet = V("22.1234");
    I.vICMSEfet = V("200.19");
    I.vICMSDeson = V("200.20");
    I.motDesICMS = mdiOutros;
    I.pCredSN = V("3.1234");
    I.vCredICMSSN = V("200.21");
    // pBCOp 0 and UFST empty: ICMS10 and ICMS90 in their plain form.
}

// The runs of fields that several variants write with the values of Preenche;
// the suffix 2 has the rates of layout 2.00 (two decimals), 4 those of 3.10 on.
#define OWN2 "modBC=3 vBC=200.01 pICMS=12.12 vICMS=200.02"
// These macros are joined to the row's text by literal concatenation. They have no blank at either
// end, so a row puts " " between two of them; without it two fields would run together and the
// comparison would fail.
#define OWN4 "modBC=3 vBC=200.01 pICMS=12.1234 vICMS=200.02"
#define RED2 "modBC=3 pRedBC=10.12 vBC=200.01 pICMS=12.12 vICMS=200.02"
#define RED4 "modBC=3 pRedBC=10.1234 vBC=200.01 pICMS=12.1234 vICMS=200.02"
// The same values as RED2 but with pRedBC after vBC. Resumo keeps the order of the XML, so the two
// orders need macros of their own.
#define OWN90_2 "modBC=3 vBC=200.01 pRedBC=10.12 pICMS=12.12 vICMS=200.02"
#define OWN90_4 "modBC=3 vBC=200.01 pRedBC=10.1234 pICMS=12.1234 vICMS=200.02"
#define ST2 "modBCST=4 pMVAST=14.12 pRedBCST=15.12 vBCST=200.07 pICMSST=16.12 vICMSST=200.08"
#define ST4 "modBCST=4 pMVAST=14.1234 pRedBCST=15.1234 vBCST=200.07 pICMSST=16.1234 vICMSST=200.08"
// Differs from ST4 only in pMVAST, which has two decimals here while the other rates have four.
// Layout 2.00 needs no such variant, as ST2 already has two decimals throughout.
#define ST90_4 "modBCST=4 pMVAST=14.12 pRedBCST=15.1234 vBCST=200.07 pICMSST=16.1234 vICMSST=200.08"
#define FCP "vBCFCP=200.05 pFCP=2.1234 vFCP=200.06"
#define FCPST "vBCFCPST=200.09 pFCPST=4.1234 vFCPST=200.10"
// The value and its reason are written together here. The ICMS40 rows of 2.00 don't use this
// macro, since there motDesICMS follows vICMS instead.
#define DESON "vICMSDeson=200.20 motDesICMS=9"
#define RET2 "vBCFCPSTRet=200.14 pFCPSTRet=5.12 vFCPSTRet=200.15"
#define RET4 "vBCFCPSTRet=200.14 pFCPSTRet=5.1234 vFCPSTRet=200.15"
#define EFET2 "pRedBCEfet=21.12 vBCEfet=200.18 pICMSEfet=22.12 vICMSEfet=200.19"
#define EFET4 "pRedBCEfet=21.1234 vBCEfet=200.18 pICMSEfet=22.1234 vICMSEfet=200.19"
#define DEST "vBCSTDest=200.16 vICMSSTDest=200.17"

// One golden row: the CST or CSOSN, the layout versions it holds for ('2'
// 2.00, '3' 3.10, '4' 4.00), the buyers ('R' an NF-e to a buyer that is not a
// final consumer, 'F' the other three of model and indFinal, '*' all four),
// the group as Resumo gives it and the tags of the alerts.
struct TLinha {
    // An int, so that one row type serves both the CST and the CSOSN enums; ConfereTabela casts
    // the number back to the enum of the regime.
    int Codigo;
    // Searched letter by letter with strchr: "34" holds for 3.10 and 4.00, and the order of the
    // letters doesn't matter.
    const char* Versoes;
    char Destino;
    const char* Esperado;
    const char* Alertas = "";
};

// For each code, version and buyer exactly one row must hold, so a code whose output changes is
// split into rows that don't overlap. Several codes share a group: 40, 41 and 50 all come out as
// ICMS40. Code 60 is split by buyer because vBCSTRet and vICMSSTRet are written for 'R' only.
// cstRep60 has element ICMS60 before 4.00 and ICMSST from it, under id N10b in both. cst45 and
// cstVazio give a bare ICMS group with an empty CST and an alert.
const TLinha TabelaCST[] = {
    {cst00, "2", '*', "ICMS00/N02: orig=1 CST=00 " OWN2},
    {cst00, "3", '*', "ICMS00/N02: orig=1 CST=00 " OWN4},
    {cst00, "4", '*', "ICMS00/N02: orig=1 CST=00 " OWN4 " pFCP=2.1234 vFCP=200.06"},
    {cst10, "2", '*', "ICMS10/N03: orig=1 CST=10 " OWN2 " " ST2},
    {cst10, "3", '*', "ICMS10/N03: orig=1 CST=10 " OWN4 " " ST4},
    {cst10, "4", '*', "ICMS10/N03: orig=1 CST=10 " OWN4 " " FCP " " ST4 " " FCPST},
    {cst20, "2", '*', "ICMS20/N04: orig=1 CST=20 " RED2},
    {cst20, "3", '*', "ICMS20/N04: orig=1 CST=20 " RED4 " " DESON},
    {cst20, "4", '*', "ICMS20/N04: orig=1 CST=20 " RED4 " " FCP " " DESON},
    {cst30, "2", '*', "ICMS30/N05: orig=1 CST=30 " ST2},
    {cst30, "3", '*', "ICMS30/N05: orig=1 CST=30 " ST4 " " DESON},
    {cst30, "4", '*', "ICMS30/N05: orig=1 CST=30 " ST4 " " FCPST " " DESON},
    {cst40, "2", '*', "ICMS40/N06: orig=1 CST=40 vICMS=200.02 motDesICMS=9"},
    {cst40, "34", '*', "ICMS40/N06: orig=1 CST=40 " DESON},
    {cst41, "2", '*', "ICMS40/N06: orig=1 CST=41 vICMS=200.02 motDesICMS=9"},
    {cst41, "34", '*', "ICMS40/N06: orig=1 CST=41 " DESON},
    {cst45, "234", '*', "ICMS/N: orig=1 CST/", "CST"},
    {cst50, "2", '*', "ICMS40/N06: orig=1 CST=50 vICMS=200.02 motDesICMS=9"},
    {cst50, "34", '*', "ICMS40/N06: orig=1 CST=50 " DESON},
    {cst51, "2", '*',
     "ICMS51/N07: orig=1 CST=51 modBC=3 pRedBC=10.12 vBC=200.01 pICMS=12.12 vICMSOp=200.03 pDif=33.12 "
     "vICMSDif=200.04 vICMS=200.02"},
    {cst51, "3", '*',
     "ICMS51/N07: orig=1 CST=51 modBC=3 pRedBC=10.1234 vBC=200.01 pICMS=12.1234 vICMSOp=200.03 pDif=33.1234 "
     "vICMSDif=200.04 vICMS=200.02"},
    {cst51, "4", '*',
     "ICMS51/N07: orig=1 CST=51 modBC=3 pRedBC=10.1234 vBC=200.01 pICMS=12.1234 vICMSOp=200.03 pDif=33.1234 "
     "vICMSDif=200.04 vICMS=200.02 " FCP},
    {cst60, "23", 'R', "ICMS60/N08: orig=1 CST=60 vBCSTRet=200.11 vICMSSTRet=200.13"},
    {cst60, "4", 'R',
     "ICMS60/N08: orig=1 CST=60 vBCSTRet=200.11 pST=19.1234 vICMSSubstituto=200.12 vICMSSTRet=200.13 " RET4
     " " EFET4},
    {cst60, "23", 'F', "ICMS60/N08: orig=1 CST=60"},
    {cst60, "4", 'F', "ICMS60/N08: orig=1 CST=60 " RET4 " " EFET4},
    {cst70, "2", '*', "ICMS70/N09: orig=1 CST=70 " RED2 " " ST2},
    {cst70, "3", '*', "ICMS70/N09: orig=1 CST=70 " RED4 " " ST4 " " DESON},
    {cst70, "4", '*', "ICMS70/N09: orig=1 CST=70 " RED4 " " FCP " " ST4 " " FCPST " " DESON},
    {cst80, "234", '*', "ICMS80/N10: orig=1 CST=80"},
    {cst81, "234", '*', "ICMS81/N11: orig=1 CST=81"},
    {cst90, "2", '*', "ICMS90/N12: orig=1 CST=90 " OWN90_2 " " ST2},
    {cst90, "3", '*', "ICMS90/N12: orig=1 CST=90 " OWN90_4 " " ST90_4 " " DESON},
    {cst90, "4", '*', "ICMS90/N12: orig=1 CST=90 " OWN90_4 " " FCP " " ST90_4 " " FCPST " " DESON},
    // The partition groups write pBCOp and UFST also when they are empty.
    {cstPart10, "2", '*',
     "ICMSPart/N10a: orig=1 CST=10 modBC=3 vBC=200.01 pRedBC=10.12 pICMS=12.12 vICMS=200.02 " ST2
     " pBCOp=0.00 UFST/",
     "UFST"},
    {cstPart10, "3", '*',
     "ICMSPart/N10a: orig=1 CST=10 modBC=3 vBC=200.01 pRedBC=10.12 pICMS=12.1234 vICMS=200.02 " ST4
     " pBCOp=0.0000 UFST/",
     "UFST"},
    {cstPart10, "4", '*',
     "ICMSPart/N10a: orig=1 CST=10 modBC=3 vBC=200.01 pRedBC=10.12 pICMS=12.1234 vICMS=200.02 " FCP " " ST4
     " " FCPST " pBCOp=0.0000 UFST/",
     "UFST"},
    {cstPart90, "2", '*', "ICMSPart/N10a: orig=1 CST=90 " OWN90_2 " " ST2 " pBCOp=0.00 UFST/", "UFST"},
    {cstPart90, "3", '*', "ICMSPart/N10a: orig=1 CST=90 " OWN90_4 " " ST90_4 " pBCOp=0.0000 UFST/", "UFST"},
    {cstPart90, "4", '*',
     "ICMSPart/N10a: orig=1 CST=90 " OWN90_4 " " FCP " " ST90_4 " " FCPST " pBCOp=0.0000 UFST/", "UFST"},
    {cstRep41, "2", '*',
     "ICMSST/N10b: orig=1 CST=41 vBCSTRet=200.11 vICMSSTRet=200.13 " RET2 " " DEST " " EFET2},
    {cstRep41, "3", '*',
     "ICMSST/N10b: orig=1 CST=41 vBCSTRet=200.11 vICMSSTRet=200.13 " RET4 " " DEST " " EFET4},
    {cstRep41, "4", '*',
     "ICMSST/N10b: orig=1 CST=41 vBCSTRet=200.11 pST=19.1234 vICMSSubstituto=200.12 vICMSSTRet=200.13 " RET4
     " " DEST " " EFET4},
    {cstVazio, "234", '*', "ICMS/N: orig=1 CST/", "CST"},
    {cstICMSOutraUF, "234", '*', "ICMS/N: orig=1 CST=90"},
    {cstICMSSN, "234", '*', "ICMS/N: orig=1 CST=SN"},
    {cstRep60, "2", '*',
     "ICMS60/N10b: orig=1 CST=60 vBCSTRet=200.11 vICMSSTRet=200.13 " RET2 " " DEST " " EFET2},
    {cstRep60, "3", '*',
     "ICMS60/N10b: orig=1 CST=60 vBCSTRet=200.11 vICMSSTRet=200.13 " RET4 " " DEST " " EFET4},
    {cstRep60, "4", '*',
     "ICMSST/N10b: orig=1 CST=60 vBCSTRet=200.11 pST=19.1234 vICMSSubstituto=200.12 vICMSSTRet=200.13 " RET4
     " " DEST " " EFET4},
};

// The same one-row rule as TabelaCST. Codes 102, 103, 300 and 400 share ICMSSN102, and 202 and 203
// share ICMSSN202. ICMSSN900 resembles ICMS90 but differs in three ways: from 3.10 its pMVAST has
// four decimals (ST4, not ST90_4), at 4.00 it has no FCP run of its own, and it ends with the
// credit pair.
const TLinha TabelaCSOSN[] = {
    // "0" against the minimum size 3.
    {csosnVazio, "234", '*', "ICMSSN/N: orig=1 CSOSN=0", "CSOSN"},
    {csosn101, "2", '*', "ICMSSN101/N10c: orig=1 CSOSN=101 pCredSN=3.12 vCredICMSSN=200.21"},
    {csosn101, "34", '*', "ICMSSN101/N10c: orig=1 CSOSN=101 pCredSN=3.1234 vCredICMSSN=200.21"},
    {csosn102, "234", '*', "ICMSSN102/N10d: orig=1 CSOSN=102"},
    {csosn103, "234", '*', "ICMSSN102/N10d: orig=1 CSOSN=103"},
    {csosn201, "2", '*', "ICMSSN201/N10e: orig=1 CSOSN=201 " ST2 " pCredSN=3.12 vCredICMSSN=200.21"},
    {csosn201, "3", '*', "ICMSSN201/N10e: orig=1 CSOSN=201 " ST4 " pCredSN=3.1234 vCredICMSSN=200.21"},
    {csosn201, "4", '*', "ICMSSN201/N10e: orig=1 CSOSN=201 " ST4 " " FCPST " pCredSN=3.1234 vCredICMSSN=200.21"},
    {csosn202, "2", '*', "ICMSSN202/N10f: orig=1 CSOSN=202 " ST2},
    {csosn202, "3", '*', "ICMSSN202/N10f: orig=1 CSOSN=202 " ST4},
    {csosn202, "4", '*', "ICMSSN202/N10f: orig=1 CSOSN=202 " ST4 " " FCPST},
    {csosn203, "2", '*', "ICMSSN202/N10f: orig=1 CSOSN=203 " ST2},
    {csosn203, "3", '*', "ICMSSN202/N10f: orig=1 CSOSN=203 " ST4},
    {csosn203, "4", '*', "ICMSSN202/N10f: orig=1 CSOSN=203 " ST4 " " FCPST},
    {csosn300, "234", '*', "ICMSSN102/N10d: orig=1 CSOSN=300"},
    {csosn400, "234", '*', "ICMSSN102/N10d: orig=1 CSOSN=400"},
    {csosn500, "23", 'R', "ICMSSN500/N10g: orig=1 CSOSN=500 vBCSTRet=200.11 vICMSSTRet=200.13"},
    {csosn500, "4", 'R',
     "ICMSSN500/N10g: orig=1 CSOSN=500 vBCSTRet=200.11 pST=19.1234 vICMSSubstituto=200.12 vICMSSTRet=200.13 " RET4
     " " EFET4},
    {csosn500, "23", 'F', "ICMSSN500/N10g: orig=1 CSOSN=500"},
    {csosn500, "4", 'F', "ICMSSN500/N10g: orig=1 CSOSN=500 " RET4 " " EFET4},
    {csosn900, "2", '*', "ICMSSN900/N10h: orig=1 CSOSN=900 " OWN90_2 " " ST2 " pCredSN=3.12 vCredICMSSN=200.21"},
    {csosn900, "3", '*', "ICMSSN900/N10h: orig=1 CSOSN=900 " OWN90_4 " " ST4 " pCredSN=3.1234 vCredICMSSN=200.21"},
    {csosn900, "4", '*',
     "ICMSSN900/N10h: orig=1 CSOSN=900 " OWN90_4 " " ST4 " " FCPST " pCredSN=3.1234 vCredICMSSN=200.21"},
};

// The buyers of the golden tables: model, indFinal and the row's letter.
struct TDestino {
    int Modelo;
    TpcnConsumidorFinal indFinal;
    // Compared with TLinha::Destino; a row with '*' holds whatever this letter is.
    char Letra;
};
// Only model 55 with cfNao is 'R'. Model 65 counts as 'F' even with cfNao, so a row with 'F' is
// checked three times per version and one with 'R' once.
constexpr TDestino Destinos[] = {
    {55, cfNao, 'R'}, {55, cfConsumidorFinal, 'F'}, {65, cfNao, 'F'}, {65, cfConsumidorFinal, 'F'}};
// Pairs the number that Prepara takes with the letter that rows are searched for. Version 1.10 is
// not in the tables; CasosDeBorda and IdsDosCamposQueMudamComAVariante cover it for ICMS60.
constexpr struct {
    double Versao;
    char Letra;
} Versoes[] = {{2.00, '2'}, {3.10, '3'}, {4.00, '4'}};

// A case runs in a fixed order: Prepara gives a clean item, the caller fills the amounts and the
// code, Grupo writes the group, and only then do the alerts belong to that case.
struct TNFeWICMSTeste : TNFeWImpostosTeste {
    // The document at Versao for the buyer, the issuer's regime CRT.
    void Prepara(double Versao, int Modelo, TpcnConsumidorFinal indFinal, TpcnCRT CRT)
    {
        Documento(Versao, Modelo);
        NFe.Ide.indFinal = indFinal;
        NFe.Emit.CRT = CRT;
        // Clears what the previous case filled, so values must be set after Prepara, not before.
        // The fresh item also has a usable code: cst00 under the normal regime and csosnVazio
        // under the Simples Nacional, which some cases rely on by setting none.
        ICMS() = TICMS();
    }

    // The item's ICMS group as Resumo gives it.
    QString Grupo()
    {
        // Must be in place before the writing, because the ids are collected while the groups are
        // opened. Without these templates Resumo would find no ids and return raw XML.
        W.Gerador.LayoutArquivoTXT = LayoutDosIds();
        const QString Xml = Escreve([](TNFeWImpostos& w) { w.GerarDetImpostoICMS(0); });
        // Resumo accepts two ids only, so the text read here has to hold the lines of this one
        // writing and none of an earlier one.
        return Resumo(Xml, W.Gerador.ArquivoFormatoTXT);
    }

    // The tags of the alerts, in order.
    QString TagsDosAlertas() const
    {
        QStringList r;
        // An alert reads "id|tag|description|message", so section 1 of "N15|vBC|..." is "vBC".
        for (const QString& a : AlertasW())
            r << a.section(u'|', 1, 1);
        return r.join(u' ');
    }

    // Every code below Codigos at every version and buyer against the one row
    // that holds for it; every row must hold somewhere.
    void ConfereTabela(TpcnCRT CRT, int Codigos, std::span<const TLinha> Tabela)
    {
        // One counter per row, raised whenever the row holds, to find rows that no combination
        // reaches.
        std::vector<int> Usos(Tabela.size());
        // Codigos is a count, so the codes visited are 0 to Codigos - 1, and the enum must number
        // its values without gaps. Each code is written 12 times, for three versions and four
        // buyers.
        for (int Codigo = 0; Codigo < Codigos; ++Codigo)
            for (const auto& v : Versoes)
                for (const TDestino& d : Destinos) {
                    Prepara(v.Versao, d.Modelo, d.indFinal, CRT);
                    // Everything is filled, including what the group must not write, so a field
                    // that slips into the wrong version or variant shows up in the text.
                    Preenche(ICMS());
                    // Only the code that belongs to the regime is set; the other keeps its initial
                    // value.
                    if (CRT == crtSimplesNacional)
                        ICMS().CSOSN = TpcnCSOSNIcms(Codigo);
                    else
                        ICMS().CST = TpcnCSTIcms(Codigo);
                    const TLinha* Linha = nullptr;
                    int Quantas = 0;
                    // The search goes on after a hit, so that two overlapping rows are counted
                    // instead of the first one hiding the second.
                    for (size_t i = 0; i < Tabela.size(); ++i) {
                        const TLinha& l = Tabela[i];
                        if (l.Codigo == Codigo && std::strchr(l.Versoes, v.Letra) &&
                            (l.Destino == '*' || l.Destino == d.Letra)) {
                            Linha = &l;
                            ++Quantas;
                            ++Usos[i];
                        }
                    }
                    // Names the combination in the failure message, as one row can stand for up to
                    // 12 of them.
                    const std::string Caso = "code " + std::to_string(Codigo) + " version " + v.Letra + " model " +
                                             std::to_string(d.Modelo) + " indFinal " + std::to_string(d.indFinal);
                    // Zero means that a combination has no row, two or more that rows overlap. The
                    // assertion leaves ConfereTabela at once, which also keeps the lines below
                    // from reading through a null Linha.
                    ASSERT_EQ(Quantas, 1) << Caso;
                    EXPECT_EQ(Grupo(), U(Linha->Esperado)) << Caso;
                    // Must come after Grupo, which does the writing that raises the alerts.
                    EXPECT_EQ(TagsDosAlertas(), U(Linha->Alertas)) << Caso;
                }
        // Catches a row with a wrong version or buyer letter. Such a row matches nothing, so the
        // loop above would never compare its text.
        for (size_t i = 0; i < Tabela.size(); ++i)
            EXPECT_GT(Usos[i], 0) << "row " << i << " never applies";
    }
};
}  // namespace

TEST_F(TNFeWICMSTeste, TodosOsCSTPorVersaoModeloEConsumidor)
{
    // The bound is one past cstRep60, taken as the last CST. A code added after it is not visited
    // until this bound moves, and once visited it needs rows for the three versions and four
    // buyers.
    ConfereTabela(crtRegimeNormal, cstRep60 + 1, TabelaCST);
    // The regime beyond the Simples Nacional's revenue limit writes the CST groups too.
    Prepara(4.00, 55, cfNao, crtSimplesExcessoReceita);
    // Preenche is not called here, so vICMSDeson is zero and the group ends after CST, without the
    // relief and its reason.
    ICMS().CST = cst41;
    EXPECT_EQ(Grupo(), QStringLiteral("ICMS40/N06: orig=0 CST=41"));
}

TEST_F(TNFeWICMSTeste, TodosOsCSOSNPorVersaoModeloEConsumidor)
{
    // As with the CST table, csosn900 is taken as the last code and sets how far the loop goes.
    ConfereTabela(crtSimplesNacional, csosn900 + 1, TabelaCSOSN);
}

namespace {
// One case on an item whose amounts start at zero (orig "0", modBC "0",
// modBCST "0", motDesICMS "1"): the regime, the version and buyer, what the
// case fills, the group and the tags of the alerts.
struct TCaso {
    TpcnCRT CRT;
    double Versao;
    int Modelo;
    TpcnConsumidorFinal indFinal;
    // A plain function pointer, which a lambda converts to only if it captures nothing. The name
    // is that of the function that fills the whole item, but c.Preenche calls this member.
    void (*Preenche)(TICMS&);
    const char* Esperado;
    const char* Alertas = "";
};
// Short names that keep the first column of the cases narrow.
constexpr TpcnCRT Normal = crtRegimeNormal;
constexpr TpcnCRT Simples = crtSimplesNacional;
}  // namespace

TEST_F(TNFeWICMSTeste, CasosDeBorda)
{
    // Since the amounts start at zero, the expected text separates mandatory fields, which appear
    // as 0.00 or 0.0000, from optional ones, which are missing. A case fills only what is needed
    // to switch one field or run on.
    const TCaso Casos[] = {
        // cst10 with UFST or pBCOp: ICMS10 with pRedBC (when not zero, two decimals) and the partition fields.
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             I.CST = cst10;
             I.UFST = QStringLiteral("SP");
             I.pBCOp = V("50");
             // The two decimals hold even at 4.00, where pICMS in the same group has four.
             I.pRedBC = V("10.1234");
             I.vBC = V("100");
             I.pICMS = V("18");
             I.vICMS = V("18");
         },
         "ICMS10/N03: orig=0 CST=10 modBC=0 vBC=100.00 pRedBC=10.12 pICMS=18.0000 vICMS=18.00 modBCST=0 "
         "vBCST=0.00 pICMSST=0.0000 vICMSST=0.00 pBCOp=50.0000 UFST=SP"},
        {Normal, 3.10, 55, cfNao,
         [](TICMS& I) {
             // UFST alone is enough to add the partition fields, and pBCOp is then written as
             // zero. pRedBC is zero and left out, unlike in ICMS20, where it is mandatory.
             I.CST = cst10;
             I.UFST = QStringLiteral("SP");
         },
         "ICMS10/N03: orig=0 CST=10 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00 modBCST=0 vBCST=0.00 pICMSST=0.0000 "
         "vICMSST=0.00 pBCOp=0.0000 UFST=SP"},
        {Normal, 2.00, 55, cfNao,
         [](TICMS& I) {
             // The other half of the condition: pBCOp alone also brings UFST, which is then an
             // empty element with an alert. At 2.00 pBCOp has two decimals, 50.00 instead of
             // 50.0000.
             I.CST = cst10;
             I.pBCOp = V("50");
         },
         "ICMS10/N03: orig=0 CST=10 modBC=0 vBC=0.00 pICMS=0.00 vICMS=0.00 modBCST=0 vBCST=0.00 pICMSST=0.00 "
         "vICMSST=0.00 pBCOp=50.00 UFST/",
         "UFST"},
        // cst90 with every amount zero: orig and CST, plus what applies.
        {Normal, 4.00, 65, cfConsumidorFinal, [](TICMS& I) { I.CST = cst90; }, "ICMS90/N12: orig=0 CST=90"},
        {Normal, 3.10, 55, cfNao,
         [](TICMS& I) {
             // The partition fields depend on UFST or pBCOp only; the group's own run and its ST
             // run stay out while their amounts are zero.
             I.CST = cst90;
             I.UFST = QStringLiteral("RJ");
         },
         "ICMS90/N12: orig=0 CST=90 pBCOp=0.0000 UFST=RJ"},
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             // Here the FCP fields are optional one by one: pFCP is written without vBCFCP and
             // vFCP. A positive vICMSDeson brings motDesICMS with it.
             I.CST = cst90;
             I.pFCP = V("2");
             I.vICMSDeson = V("5");
         },
         "ICMS90/N12: orig=0 CST=90 pFCP=2.0000 vICMSDeson=5.00 motDesICMS=1"},
        // Only vICMSST opens the ST run of ICMS90, pMVAST with two decimals.
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             I.CST = cst90;
             I.vICMSST = V("1");
             // 40.5678 becomes 40.57, so the value is rounded; cutting it off would give 40.56.
             // The rates ending in .1234 can't show this, as both ways give .12.
             I.pMVAST = V("40.5678");
         },
         "ICMS90/N12: orig=0 CST=90 modBCST=0 pMVAST=40.57 vBCST=0.00 pICMSST=0.0000 vICMSST=1.00"},
        // FCP of ICMS00 at 4.00 with pFCP alone: vFCP written as zero; never at 3.10.
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) { I.pFCP = V("2"); },
         "ICMS00/N02: orig=0 CST=00 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00 pFCP=2.0000 vFCP=0.00"},
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) { I.vBCFCP = V("100"); },
         "ICMS00/N02: orig=0 CST=00 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00"},
        // A negative amount is not filled: no relief, no FCP.
        {Normal, 3.10, 55, cfNao,
         [](TICMS& I) {
             // The reason has a value from the start, yet it is left out along with the negative
             // relief. pRedBC is mandatory in this group and appears as 0.0000.
             I.CST = cst20;
             I.vICMSDeson = V("-5");
         },
         "ICMS20/N04: orig=0 CST=20 modBC=0 pRedBC=0.0000 vBC=0.00 pICMS=0.0000 vICMS=0.00"},
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             // A negative vFCP doesn't open the FCP run, so vBCFCP and pFCP don't appear as zeros
             // either.
             I.CST = cst70;
             I.vFCP = V("-1");
         },
         "ICMS70/N09: orig=0 CST=70 modBC=0 pRedBC=0.0000 vBC=0.00 pICMS=0.0000 vICMS=0.00 modBCST=0 "
         "vBCST=0.00 pICMSST=0.0000 vICMSST=0.00"},
        // ICMS40: before 3.10 motDesICMS only with vICMS above zero; from 3.10 only with vICMSDeson.
        {Normal, 2.00, 55, cfNao, [](TICMS& I) { I.CST = cst40; }, "ICMS40/N06: orig=0 CST=40"},
        {Normal, 3.10, 55, cfNao,
         [](TICMS& I) {
             // vICMS is 7 but appears nowhere: from 3.10 this group doesn't write it, and it
             // doesn't bring motDesICMS.
             I.CST = cst50;
             I.vICMS = V("7");
         },
         "ICMS40/N06: orig=0 CST=50"},
        // ICMS51: all optional, modBC left out for dbiNenhum, vICMS mandatory with pICMS or pDif.
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             // In ICMS51 dbiNenhum just drops the field, while in ICMS00 the same value raises an
             // alert, as AlertasComADescricaoDoLeiaute shows.
             I.CST = cst51;
             I.modBC = dbiNenhum;
         },
         "ICMS51/N07: orig=0 CST=51"},
        {Normal, 4.00, 55, cfNao,
         [](TICMS& I) {
             I.CST = cst51;
             I.modBC = dbiNenhum;
             // pDif forces vICMS as 0.00, but not vICMSOp or vICMSDif, which stay optional.
             I.pDif = V("33.33");
         },
         "ICMS51/N07: orig=0 CST=51 pDif=33.3300 vICMS=0.00"},
        {Normal, 3.10, 55, cfNao,
         [](TICMS& I) {
             // modBC is not set to dbiNenhum here, so its initial value is written as 0 although
             // the base itself is zero and left out.
             I.CST = cst51;
             I.pICMS = V("12");
         },
         "ICMS51/N07: orig=0 CST=51 modBC=0 pICMS=12.0000 vICMS=0.00"},
        // ICMS60 before 2.00: vBCST and vICMSST alone.
        {Normal, 1.10, 55, cfNao,
         [](TICMS& I) {
             // The 5 must not appear: at 1.10 the fields are vBCST and vICMSST, and vBCST isn't
             // taken from vBCSTRet.
             I.CST = cst60;
             I.vBCSTRet = V("5");
         },
         "ICMS60/N08: orig=0 CST=60 vBCST=0.00 vICMSST=0.00"},
        // ICMS60 with zeros: pST mandatory, vICMSSubstituto left out.
        {Normal, 4.00, 55, cfNao, [](TICMS& I) { I.CST = cst60; },
         "ICMS60/N08: orig=0 CST=60 vBCSTRet=0.00 pST=0.0000 vICMSSTRet=0.00"},
        {Normal, 4.00, 55, cfNao, [](TICMS& I) { I.CST = cstRep60; },
         "ICMSST/N10b: orig=0 CST=60 vBCSTRet=0.00 vICMSSTRet=0.00 vBCSTDest=0.00 vICMSSTDest=0.00"},
        // The retained FCP of ICMS60 mandatory, of the repasse group optional.
        {Normal, 4.00, 65, cfConsumidorFinal,
         [](TICMS& I) {
             // For this buyer the vBCSTRet part is not written at all. One non-zero value opens
             // each of the two remaining runs, and the rest of that run is filled with zeros.
             I.CST = cst60;
             I.pFCPSTRet = V("1");
             I.vICMSEfet = V("2");
         },
         "ICMS60/N08: orig=0 CST=60 vBCFCPSTRet=0.00 pFCPSTRet=1.0000 vFCPSTRet=0.00 pRedBCEfet=0.0000 "
         "vBCEfet=0.00 pICMSEfet=0.0000 vICMSEfet=2.00"},
        {Normal, 2.00, 55, cfNao,
         [](TICMS& I) {
             // Only pFCPSTRet is written of the three retained FCP fields, with the two decimals
             // of 2.00, while vBCSTDest and vICMSSTDest are written even at zero.
             I.CST = cstRep41;
             I.pFCPSTRet = V("1");
         },
         "ICMSST/N10b: orig=0 CST=41 vBCSTRet=0.00 vICMSSTRet=0.00 pFCPSTRet=1.00 vBCSTDest=0.00 vICMSSTDest=0.00"},
        // Simples Nacional.
        {Simples, 4.00, 55, cfNao,
         [](TICMS& I) {
             // In ICMSSN900 the credit pair depends on pCredSN. The next case fills vCredICMSSN
             // alone, and the pair is left out.
             I.CSOSN = csosn900;
             I.pCredSN = V("3");
             I.vCredICMSSN = V("1.5");
         },
         "ICMSSN900/N10h: orig=0 CSOSN=900 pCredSN=3.0000 vCredICMSSN=1.50"},
        {Simples, 4.00, 55, cfNao,
         [](TICMS& I) {
             I.CSOSN = csosn900;
             I.vCredICMSSN = V("1.5");
         },
         "ICMSSN900/N10h: orig=0 CSOSN=900"},
        {Simples, 4.00, 55, cfNao,
         [](TICMS& I) {
             // ICMSSN201 writes the FCP fields of the ST one by one when filled, and its credit
             // pair always, here as zeros.
             I.CSOSN = csosn201;
             I.pFCPST = V("2");
         },
         "ICMSSN201/N10e: orig=0 CSOSN=201 modBCST=0 vBCST=0.00 pICMSST=0.0000 vICMSST=0.00 pFCPST=2.0000 "
         "pCredSN=0.0000 vCredICMSSN=0.00"},
        {Simples, 4.00, 55, cfNao,
         [](TICMS& I) {
             // The same input as for 201, but in ICMSSN202 one filled field brings the whole FCP
             // run, with zeros for the others.
             I.CSOSN = csosn202;
             I.pFCPST = V("2");
         },
         "ICMSSN202/N10f: orig=0 CSOSN=202 modBCST=0 vBCST=0.00 pICMSST=0.0000 vICMSST=0.00 vBCFCPST=0.00 "
         "pFCPST=2.0000 vFCPST=0.00"},
        {Simples, 4.00, 65, cfConsumidorFinal,
         [](TICMS& I) {
             // The retained FCP run is opened by its base alone and completed with zeros. The
             // effective fields, all zero, stay out.
             I.CSOSN = csosn500;
             I.vBCFCPSTRet = V("10");
         },
         "ICMSSN500/N10g: orig=0 CSOSN=500 vBCFCPSTRet=10.00 pFCPSTRet=0.0000 vFCPSTRet=0.00"},
    };
    for (const TCaso& c : Casos) {
        // Prepara comes before the filling because it replaces the item; the other way round the
        // case's values would be lost.
        Prepara(c.Versao, c.Modelo, c.indFinal, c.CRT);
        c.Preenche(ICMS());
        EXPECT_EQ(Grupo(), U(c.Esperado));
        // The group's text is added to the message because the tags alone would not tell which
        // case failed.
        EXPECT_EQ(TagsDosAlertas(), U(c.Alertas)) << c.Esperado;
    }
}

TEST_F(TNFeWICMSTeste, Rejeicao938PorOpcaoEAmbiente)
{
    // Zero pST and vICMSSubstituto: written only when the option applies to the environment.
    const struct {
        TForcarGeracaoTag Opcao;
        TpcnTipoAmbiente Ambiente;
        // The expected outcome. The eight rows are the four options in both environments, so the
        // two restricted options are seen switched on and off.
        bool Escreve;
    } Casos[] = {
        {fgtNunca, taProducao, false},           {fgtNunca, taHomologacao, false},
        {fgtSomenteProducao, taProducao, true},  {fgtSomenteProducao, taHomologacao, false},
        {fgtSomenteHomologacao, taProducao, false}, {fgtSomenteHomologacao, taHomologacao, true},
        {fgtSempre, taProducao, true},           {fgtSempre, taHomologacao, true},
    };
    for (const auto& c : Casos) {
        W.Opcoes.ForcarGerarTagRejeicao938 = c.Opcao;
        // In ICMS60 and ICMSSN500 pST is written even at zero, so only vICMSSubstituto depends on
        // the option.
        const QString Sub = c.Escreve ? QStringLiteral(" vICMSSubstituto=0.00") : QString();
        // In the repasse group both fields are optional, so the option decides on the two
        // together.
        const QString Rep = c.Escreve ? QStringLiteral(" pST=0.0000 vICMSSubstituto=0.00") : QString();

        Prepara(4.00, 55, cfNao, crtRegimeNormal);
        // Prepara takes no environment, so tpAmb is set after each call of it, here and for the
        // Simples Nacional below.
        NFe.Ide.tpAmb = c.Ambiente;
        ICMS().CST = cst60;
        EXPECT_EQ(Grupo(), QStringLiteral("ICMS60/N08: orig=0 CST=60 vBCSTRet=0.00 pST=0.0000") + Sub +
                               QStringLiteral(" vICMSSTRet=0.00"))
            << c.Opcao << ' ' << c.Ambiente;
        // Written again on the same document with only the CST changed; the amounts are still
        // zero.
        ICMS().CST = cstRep41;
        EXPECT_EQ(Grupo(), QStringLiteral("ICMSST/N10b: orig=0 CST=41 vBCSTRet=0.00") + Rep +
                               QStringLiteral(" vICMSSTRet=0.00 vBCSTDest=0.00 vICMSSTDest=0.00"))
            << c.Opcao << ' ' << c.Ambiente;

        // A new Prepara is needed because the group written follows the regime, not just the code.
        Prepara(4.00, 55, cfNao, crtSimplesNacional);
        NFe.Ide.tpAmb = c.Ambiente;
        ICMS().CSOSN = csosn500;
        EXPECT_EQ(Grupo(), QStringLiteral("ICMSSN500/N10g: orig=0 CSOSN=500 vBCSTRet=0.00 pST=0.0000") + Sub +
                               QStringLiteral(" vICMSSTRet=0.00"))
            << c.Opcao << ' ' << c.Ambiente;
        EXPECT_EQ(AlertasW(), QStringList());
    }
}

TEST_F(TNFeWICMSTeste, IdsDosCamposQueMudamComAVariante)
{
    // Every amount too large for its field: each decimal field reports its id.
    const Currency Grande = Currency::FromInt(10000000000000);
    // The expected text lists "tag=id" in the order of the alerts, so it fixes the order of the
    // decimal fields too. The id depends on the group as well as the tag: vICMSDeson is N27a in
    // ICMS20 but N13a in ICMS40.
    const struct {
        TpcnCRT CRT;
        int Codigo;
        double Versao;
        const char* Ids;
    } Casos[] = {
        {crtRegimeNormal, cst00, 4.00, "vBC=N15 pICMS=N16 vICMS=N17 pFCP=N17b vFCP=N17c"},
        {crtRegimeNormal, cst20, 4.00,
         "pRedBC=N14 vBC=N15 pICMS=N16 vICMS=N17 vBCFCP=N17a pFCP=N17b vFCP=N17c vICMSDeson=N27a"},
        {crtRegimeNormal, cst70, 4.00,
         "pRedBC=N14 vBC=N15 pICMS=N16 vICMS=N17 vBCFCP=N23a pFCP=N23b vFCP=N23d pMVAST=N19 pRedBCST=N20 "
         "vBCST=N21 pICMSST=N22 vICMSST=N23 vBCFCPST=N23a pFCPST=N23b vFCPST=N23d vICMSDeson=N27a"},
        {crtRegimeNormal, cst40, 3.10, "vICMSDeson=N13a"},
        {crtRegimeNormal, cst41, 2.00, "vICMS=N17"},
        {crtRegimeNormal, cst51, 4.00,
         "pRedBC=N14 vBC=N15 pICMS=N16 vICMSOp=N16a pDif=N16b vICMSDif=N16c vICMS=N17 vBCFCP=N17a pFCP=N17b "
         "vFCP=N17c"},
        {crtRegimeNormal, cst60, 4.00,
         "vBCSTRet=N26 pST=N26a vICMSSubstituto=N26b vICMSSTRet=N27 vBCFCPSTRet=N23a pFCPSTRet=N27b "
         "vFCPSTRet=N27d pRedBCEfet=N34 vBCEfet=N35 pICMSEfet=N36 vICMSEfet=N37"},
        {crtRegimeNormal, cst60, 1.10, "vBCST=N21 vICMSST=N23"},
        {crtRegimeNormal, cstPart90, 4.00,
         "vBC=N15 pRedBC=N14 pICMS=N16 vICMS=N17 vBCFCP=N17a pFCP=N17b vFCP=N17c pMVAST=N19 pRedBCST=N20 "
         "vBCST=N21 pICMSST=N22 vICMSST=N23 vBCFCPST=N23a pFCPST=N23b vFCPST=N23d pBCOp=N25"},
        {crtRegimeNormal, cstRep41, 4.00,
         "vBCSTRet=N26 pST=N26a vICMSSubstituto=N26b vICMSSTRet=N27 vBCFCPSTRet=N27a pFCPSTRet=N27b "
         "vFCPSTRet=N27c vBCSTDest=N31 vICMSSTDest=N32 pRedBCEfet=N34 vBCEfet=N35 pICMSEfet=N36 vICMSEfet=N37"},
        {crtSimplesNacional, csosn201, 4.00,
         "pMVAST=N19 pRedBCST=N20 vBCST=N21 pICMSST=N22 vICMSST=N23 vBCFCPST=N23a pFCPST=N23b vFCPST=N23d "
         "pCredSN=N29 vCredICMSSN=N30"},
        {crtSimplesNacional, csosn500, 4.00,
         "vBCSTRet=N26 pST=N26.1 vICMSSubstituto=N26b vICMSSTRet=N27 vBCFCPSTRet=N27a pFCPSTRet=N27b "
         "vFCPSTRet=N27d pRedBCEfet=N34 vBCEfet=N35 pICMSEfet=N36 vICMSEfet=N37"},
    };
    for (const auto& c : Casos) {
        // Model 55 with cfNao is the buyer for whom ICMS60 and ICMSSN500 write the retained
        // amounts, so their ids can be checked too.
        Prepara(c.Versao, 55, cfNao, c.CRT);
        TICMS& I = ICMS();
        // A decimal member missing from this list would stay at zero and raise no size alert, and
        // its id would then go unchecked.
        for (Currency* v : {&I.pRedBC, &I.vBC, &I.pICMS, &I.vICMS, &I.vICMSOp, &I.pDif, &I.vICMSDif, &I.vBCFCP, &I.pFCP,
                            &I.vFCP, &I.pMVAST, &I.pRedBCST, &I.vBCST, &I.pICMSST, &I.vICMSST, &I.vBCFCPST,
                            &I.pFCPST, &I.vFCPST, &I.vBCSTRet, &I.pST, &I.vICMSSubstituto, &I.vICMSSTRet,
                            &I.vBCFCPSTRet, &I.pFCPSTRet, &I.vFCPSTRet, &I.vBCSTDest, &I.vICMSSTDest, &I.pRedBCEfet,
                            &I.vBCEfet, &I.pICMSEfet, &I.vICMSEfet, &I.vICMSDeson, &I.pBCOp, &I.pCredSN,
                            &I.vCredICMSSN})
            *v = Grande;
        // Keeps UFST from raising an alert for an empty value in the partition group, whose
        // expected list holds decimal fields only.
        I.UFST = QStringLiteral("SP");
        if (c.CRT == crtSimplesNacional)
            I.CSOSN = TpcnCSOSNIcms(c.Codigo);
        else
            I.CST = TpcnCSTIcms(c.Codigo);
        // Called for the alerts; the text of the group doesn't matter here.
        Grupo();
        QStringList Ids;
        // Turns "N14|pRedBC|..." into "pRedBC=N14", with the tag first and the id second.
        for (const QString& a : AlertasW())
            Ids << a.section(u'|', 1, 1) + u'=' + a.section(u'|', 0, 0);
        EXPECT_EQ(Ids.join(u' '), U(c.Ids)) << c.Codigo << ' ' << c.Versao;
    }
}

TEST_F(TNFeWICMSTeste, AlertasComADescricaoDoLeiaute)
{
    Prepara(3.10, 55, cfNao, crtRegimeNormal);
    // 99 is outside the enum's values and has no text, so the field is reported as having no
    // value. No CST is set, so the group is ICMS00.
    ICMS().orig = TpcnOrigemMercadoria(99);
    ICMS().modBC = dbiNenhum;
    ICMS().vBC = Currency::FromInt(10000000000000);
    // Far smaller than the amount in vBC and still too large, because a rate has a lower limit
    // than an amount.
    ICMS().pICMS = Currency::FromInt(100000);
    Grupo();
    // Compares the whole alerts, descriptions and messages included. They come in the order of the
    // fields in the group, and the size message quotes the value in brackets.
    EXPECT_EQ(AlertasW(),
              QStringList({U("N11|orig|Origem da mercadoria|Nenhum valor informado"),
                           U("N13|modBC|Modalidade de determinação da BC do ICMS|Nenhum valor informado"),
                           U("N15|vBC|Valor da BC do ICMS|Tamanho maior que o máximo permitido [10000000000000]"),
                           U("N16|pICMS|Alíquota do imposto|Tamanho maior que o máximo permitido [100000]")}));

    // An ICMS40 before 3.10 with a two-digit reason: motDesICMS has one character there.
    Prepara(2.00, 55, cfNao, crtRegimeNormal);
    ICMS().CST = cst40;
    // Any positive vICMS would do: without it the 2.00 group leaves motDesICMS out and there would
    // be nothing to report.
    ICMS().vICMS = V("1");
    ICMS().motDesICMS = mdiSolicitadoFisco;
    // The alert doesn't hold the value back: 90 is written in full and reported as too long.
    EXPECT_EQ(Grupo(), QStringLiteral("ICMS40/N06: orig=0 CST=40 vICMS=1.00 motDesICMS=90"));
    EXPECT_EQ(AlertasW(), QStringList({U("N28|motDesICMS|Motivo da desoneração do ICMS|"
                                         "Tamanho maior que o máximo permitido [90]")}));
    // From 3.10 under N13b, two characters allowed.
    Prepara(3.10, 55, cfNao, crtRegimeNormal);
    ICMS().CST = cst40;
    ICMS().vICMSDeson = V("1");
    // A number without a text gives an empty element and the alert for a missing value, not one
    // about the size. The positive vICMSDeson above is what makes the field appear.
    ICMS().motDesICMS = TpcnMotivoDesoneracaoICMS(99);
    EXPECT_EQ(Grupo(), QStringLiteral("ICMS40/N06: orig=0 CST=40 vICMSDeson=1.00 motDesICMS/"));
    EXPECT_EQ(AlertasW(), QStringList({U("N13b|motDesICMS|Motivo da desoneração do ICMS|Nenhum valor informado")}));

    // csosnVazio: the one-character "0" against the minimum 3.
    Prepara(4.00, 65, cfConsumidorFinal, crtSimplesNacional);
    // CSOSN is left as Prepara gives it, which under this regime is csosnVazio.
    Grupo();
    EXPECT_EQ(AlertasW(), QStringList({U("N12a|CSOSN|Código de Situação da Operação – Simples Nacional|"
                                         "Tamanho menor que o mínimo permitido [0]")}));
}

}  // namespace NFeWICMSTestCasos
