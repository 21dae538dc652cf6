// The Sintegra writer, checked on the file it leaves on disk.
#include "sintegra/ZIVoSintegra.h"

#include "Ambiente.h"
#include "CodePage.h"
#include "Exception.h"
#include "ImpressaoQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SintegraTestCasos {

namespace {

// Parts of the writer's messages are separated by a lone carriage return, unlike the lines of the
// file, which end in CR LF.
const QString CR = QStringLiteral("\r");

// Blank-filled on the right to the width (expected texts).
QString Esq(const QString& Texto, int Largura) { return Texto.leftJustified(Largura, u' '); }
QString Brancos(int Largura) { return QString(Largura, u' '); }

// Fills a new record and hands it to the list; answers what Add answered.
template <class T, class Lista>
int Adiciona(Lista& L, const std::function<void(T&)>& Preenche)
{
    // The record is filled before Add because Add compares codes in some lists: a second 75 with a
    // known code is not kept, and the answer is the index of the first. Ownership goes to the list
    // with the move, so the record must not be touched afterwards.
    auto r = std::make_unique<T>();
    Preenche(*r);
    return L.Add(std::move(r));
}

// Sets the header of a valid file. The values carry punctuation on purpose, while the expected 90
// lines hold digits only. The table tests call it again before each case, to undo what the case
// before changed in records 10 and 11.
void PreencheInformante(TZIVoSintegra& S)
{
    TRegistro10& r10 = S.Registro10();
    r10.CNPJ = QStringLiteral("12.345.678/0001-95");
    r10.Inscricao = QStringLiteral("110.042.490.114");
    r10.RazaoSocial = QStringLiteral("Loja Exemplo Ltda");
    r10.Cidade = QStringLiteral("São Paulo");
    r10.Estado = QStringLiteral("SP");
    r10.Telefone = QStringLiteral("(11) 3456-7890");
    r10.DataInicial = QDate(2015, 3, 1);
    r10.DataFinal = QDate(2015, 3, 31);
    r10.CodigoConvenio = QStringLiteral("3");
    r10.NaturezaInformacoes = QStringLiteral("3");
    r10.FinalidadeArquivo = QStringLiteral("1");
    TRegistro11& r11 = S.Registro11();
    r11.Endereco = QStringLiteral("Rua das Flores");
    r11.Numero = QStringLiteral("123");
    r11.Complemento = QStringLiteral("Loja 2");
    r11.Bairro = QStringLiteral("Centro");
    r11.Cep = QStringLiteral("01234-567");
    r11.Responsavel = QStringLiteral("Maria Souza");
    r11.Telefone = QStringLiteral("(11) 3456-7890");
}

// "90" + CNPJ + state registration of the informant above.
const QString Inicio90 = QStringLiteral("90") + QStringLiteral("12345678000195") + Esq(QStringLiteral("110042490114"), 14);

// Emissao and Serie together are the key by which 60A, 60D and 60I find their 60M under vv524. CRZ
// is the value the order test reads back to tell one 60M from another.
void Adiciona60M(TZIVoSintegra& S, const QDate& Emissao, const QString& Serie, int CRZ)
{
    Adiciona<TRegistro60M>(S.Registros60M(), [&](TRegistro60M& r) {
        r.Emissao = Emissao;
        r.NumSerie = Serie;
        // Two characters are needed here: the model is written as it stands, so a shorter one
        // would shorten the whole line.
        r.ModeloDoc = QStringLiteral("2D");
        r.CRZ = CRZ;
    });
}

// Googletest builds a new fixture for each test, so folder, writer, lists and switches start
// fresh. Within one test the same writer serves several generations, and what a generation does
// not reset carries over to the next.
class SintegraTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        S.SetFileName(FPasta.filePath(QStringLiteral("SINTEGRA.TXT")));
        PreencheInformante(S);
    }

    // Answers an empty array when the file cannot be opened, so a test comparing two readings must
    // first check that one of them is not empty. The file is opened without text mode, which keeps
    // CR LF as it is on disk.
    QByteArray LeArquivo() const
    {
        QFile f(S.FileName());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // Generates the file and answers its lines (CP1252, each ended by CR LF).
    QStringList Gera()
    {
        // Generating also empties the record lists, so records must be added again before each
        // call. Records 10, 11, 88EC and 88SF stay.
        S.GeraArquivo();
        const QByteArray bytes = LeArquivo();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // The page has one byte per character, so after decoding an index in the string is still a
        // position in the line.
        QStringList linhas = DecodificaPagina(bytes, cpSistema).split(QStringLiteral("\r\n"));
        // The last line ends in CR LF too, so split gives one empty piece more than there are
        // lines: three lines give four pieces.
        linhas.removeLast();
        return linhas;
    }

    // The message of the exception GeraArquivo raises.
    QString FalhaAoGerar()
    {
        // Only Exception is caught; another type would leave the helper and fail the test by
        // itself. When nothing is thrown the test is marked as failed but goes on with an empty
        // message.
        try {
            S.GeraArquivo();
        } catch (const Exception& e) {
            return e.Message();
        }
        ADD_FAILURE() << "GeraArquivo did not fail";
        return {};
    }

    // Hidden files are listed too, so that a working file left behind under a hidden name would
    // also be noticed.
    QStringList ArquivosDaPasta() const { return QDir(FPasta.path()).entryList(QDir::Files | QDir::Hidden); }

    // Declared before the writer and therefore destroyed after it; the folder and its contents are
    // removed at that point. QTemporaryDir replaces the six X with a unique suffix.
    QTemporaryDir FPasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/sintegra-XXXXXX")};
    TZIVoSintegra S;
};

TEST_F(SintegraTeste, SemRegistrosTemDezOnzeEUmaLinha90ComTotalTres)
{
    // With no records there are no type pairs to write, so a single 90 line carries only the
    // total.
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("10")));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("11")));
    // The total is type 99 followed by eight digits, and it counts the 90 line itself: 10, 11 and
    // 90 make 3. Blanks fill up to position 125, and position 126 holds the number of 90 lines.
    EXPECT_EQ(linhas[2], Esq(Inicio90 + QStringLiteral("9900000003"), 125) + QStringLiteral("1"));
}

// A name with characters Windows-1252 lacks keeps its record at 126 bytes: the plain
// letter or a blank for each character (each half of an emoji), never a '?'.
TEST_F(SintegraTeste, TextoForaDaPaginaMantemAsPosicoes)
{
    // This is 20 UTF-16 units, since the emoji takes two. The arrow becomes one blank, the
    // accented O a plain O and the emoji two blanks, which leaves 15 blanks of filling in the 35
    // positions of the name.
    S.Registro10().RazaoSocial = QString::fromUtf8("Padaria “Pão” → Ő 😀");
    S.GeraArquivo();
    // Checked on the raw bytes, because the width that matters is the one on disk. Splitting at
    // the line feed leaves the carriage return at the end, and chopped removes it.
    const QByteArray linha10 = LeArquivo().split('\n').value(0).chopped(1);
    EXPECT_EQ(linha10.size(), 126);
    EXPECT_EQ(linha10.mid(30, 35), QByteArray("Padaria \x93P\xE3o\x94   O   ") + QByteArray(15, ' '));
    EXPECT_FALSE(linha10.contains('?'));
}

TEST_F(SintegraTeste, UmRegistro50DaDuasLinhas90)
{
    // An untouched record is enough: its default values still give a line of full width.
    Adiciona<TRegistro50>(S.Registros50(), [](TRegistro50&) {});
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("50")));
    // With at least one pair the total moves to a 90 line of its own. This first line holds the
    // pair, type 50 and count 1, and both lines end in 2 because there are two of them.
    EXPECT_EQ(linhas[3], Esq(Inicio90 + QStringLiteral("5000000001"), 125) + QStringLiteral("2"));
    // Five lines in all: 10, 11, 50 and the two 90.
    EXPECT_EQ(linhas[4], Esq(Inicio90 + QStringLiteral("9900000005"), 125) + QStringLiteral("2"));
}

// One record, one field read back from its positions.
struct TCasoCampo {
    const char* Caso;
    // Receives the shared writer with its header just refilled and its lists empty, and adds what
    // the case needs.
    std::function<void(TZIVoSintegra&)> Prepara;
    // Compared with the start of each line; the first line that matches is the one examined.
    QString Tipo;
    // Positions count from 1 and both ends belong to the field: 57 to 69 is 13 characters, read as
    // mid(56, 13).
    int Inicio, Fim;
    QString Esperado;
};

// Each row prepares the writer, generates a whole file and compares one field. The letter codes in
// the row names stand for formatting rules, so a failure points to the rule and not only to the
// record.
TEST_F(SintegraTeste, CamposSeguemSuasRegras)
{
    const QDate dia(2015, 3, 5);
    const TCasoCampo casos[] = {
        {"V2 of a negative amount is its absolute value in hundredths",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.ValorContabil = -12.5; }); },
         "50", 57, 69, "0000000001250"},
        {"V2 of 0.29 stays 29 hundredths",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Icms = 0.29; }); },
         "50", 83, 95, "0000000000029"},
        {"V2 with thousands",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Outras = 1234567.891; }); },
         "50", 109, 121, "0000123456789"},
        {"R6 keeps the last six digits",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Numero = "1234567"; }); },
         "50", 46, 51, "234567"},
        {"R6 fills a short number",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Numero = "123"; }); },
         "50", 46, 51, "000123"},
        {"rate 18 is 1800",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Aliquota = 18; }); },
         "50", 122, 125, "1800"},
        {"XC cleans the separators of the state registration",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Inscricao = "11.004-249/0(1)"; }); },
         "50", 17, 30, Esq("1100424901", 14)},
        {"N0 fills without cleaning",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Modelo = "1"; }); },
         "50", 41, 42, "01"},
        {"D writes yyyymmdd",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.DataDocumento = QDate(2015, 3, 2); }); },
         "50", 31, 38, "20150302"},
        {"X cuts a long text to its first characters",
         [](auto& S) { Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.UF = "SPX"; }); },
         "50", 39, 40, "SP"},
        {"60A rate code 18,00 is 1800",
         [dia](auto& S) {
             // The 60M with the same date and serial must be there: without it the 60A would stop
             // the generation, as the writer follows the vv524 rules unless told otherwise.
             Adiciona60M(S, dia, "ECF1", 1);
             Adiciona<TRegistro60A>(S.Registros60A(), [dia](auto& r) {
                 r.Emissao = dia;
                 r.NumSerie = "ECF1";
                 r.StAliquota = "18,00";
             });
         },
         "60A", 32, 35, "1800"},
        {"60M model is written as it stands",
         [dia](auto& S) { Adiciona60M(S, dia, "  ECF1", 1); }, "60M", 35, 36, "2D"},
        {"60M serial is trimmed",
         [dia](auto& S) { Adiciona60M(S, dia, "  ECF1", 1); }, "60M", 12, 31, Esq("ECF1", 20)},
        {"10 phone of eleven digits keeps its first ten",
         [](auto& S) { S.Registro10().Telefone = "(11) 98765-4321"; }, "10", 98, 107, "1198765432"},
        {"10 state registration is trimmed after cleaning",
         [](auto& S) { S.Registro10().Inscricao = "\t110.042.490.114\t"; }, "10", 17, 30, Esq("110042490114", 14)},
        {"54 item above 990 leaves the product code blank",
         [](auto& S) {
             Adiciona<TRegistro54>(S.Registros54(), [](auto& r) {
                 // 991 is the first item number that loses its code. The three digits are still
                 // written and the 14 positions of the code stay blank, while 990 in the next row
                 // keeps it.
                 r.NumeroItem = 991;
                 r.Codigo = "7891234567895";
             });
         },
         "54", 35, 51, "991" + Brancos(14)},
        {"54 item 990 keeps the product code",
         [](auto& S) {
             Adiciona<TRegistro54>(S.Registros54(), [](auto& r) {
                 r.NumeroItem = 990;
                 r.Codigo = "7891234567895";
             });
         },
         "54", 35, 51, "990" + Esq("7891234567895", 14)},
        {"V3 writes thousandths",
         [](auto& S) { Adiciona<TRegistro54>(S.Registros54(), [](auto& r) { r.Quantidade = 1.5; }); },
         "54", 52, 62, "00000001500"},
        {"61 first order number of seven digits keeps its last six",
         [](auto& S) { Adiciona<TRegistro61>(S.Registros61(), [](auto& r) { r.NumOrdemInicial = 1234567; }); },
         "61", 46, 57, "234567000000"},
        {"70 series keeps its first letter",
         [](auto& S) { Adiciona<TRegistro70>(S.Registros70(), [](auto& r) { r.Serie = "AB"; }); }, "70", 43, 43, "A"},
        {"70 subseries keeps its first two characters",
         [](auto& S) { Adiciona<TRegistro70>(S.Registros70(), [](auto& r) { r.SubSerie = "XYZ"; }); },
         "70", 44, 45, "XY"},
        {"75 description is trimmed, then cut to 53",
         [](auto& S) {
             // Shows that trimming comes before cutting. Trimmed, the text has 56 characters and
             // its first 53 end in BCD; cut first, the three leading blanks would use up the room
             // and BCD would be lost.
             Adiciona<TRegistro75>(S.Registros75(), [](auto& r) { r.Descricao = "   " + QString(50, 'A') + "BCDEFG"; });
         },
         "75", 41, 93, QString(50, 'A') + "BCD"},
        {"76 third-party revenue is 2",
         [](auto& S) { Adiciona<TRegistro76>(S.Registros76(), [](auto& r) { r.TipoReceita = trTerceiros; }); },
         "76", 51, 51, "2"},
        {"IC keeps the first digits of a long number",
         [](auto& S) { Adiciona<TRegistro76>(S.Registros76(), [](auto& r) { r.Modelo = 123; }); }, "76", 31, 32, "12"},
        {"88EAN undefined kind with 13 characters",
         [](auto& S) {
             // Records 88EAN are written only with this switch on. As the kind is not set, it is
             // worked out from the length of the bar code.
             S.SetInforma88EAN(true);
             Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto& r) { r.CodigoBarras = "7891234567895"; });
         },
         "88EAN", 6, 7, "13"},
        {"88EAN undefined kind with 14 characters",
         [](auto& S) {
             S.SetInforma88EAN(true);
             Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto& r) { r.CodigoBarras = "17891234567892"; });
         },
         "88EAN", 6, 7, "14"},
        {"88EAN undefined kind with 10 characters",
         [](auto& S) {
             // Ten characters match none of the other lengths tried here, and the kind comes out
             // as 13, so it is not simply a copy of the length.
             S.SetInforma88EAN(true);
             Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto& r) { r.CodigoBarras = "1234567890"; });
         },
         "88EAN", 6, 7, "13"},
        {"88EAN undefined kind with 8 characters",
         [](auto& S) {
             S.SetInforma88EAN(true);
             Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto& r) { r.CodigoBarras = "12345670"; });
         },
         "88EAN", 6, 7, "08"},
        {"88EAN code 789",
         [](auto& S) {
             S.SetInforma88EAN(true);
             Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto& r) { r.Codigo = 789; });
         },
         "88EAN", 8, 21, "00000000000789"},
        {"88SME text and blanks",
         [](auto& S) { S.SetInforma88SME(true); }, "88SME", 6, 126,
         "12345678000195" + QStringLiteral("Sem Movimento de Entradas") + Brancos(9) + Brancos(73)},
        {"88SMS text",
         [](auto& S) { S.SetInforma88SMS(true); }, "88SMS", 20, 53, Esq(QStringLiteral("Sem Movimento de Saídas"), 34)},
        {"88STITNF item number 000 and quantity in hundredths",
         [](auto& S) {
             Adiciona<TRegistro88STITNF>(S.Registros88STITNF(), [](auto& r) {
                 // Padded to three digits, 007. The quantity below has two decimals in this
                 // record, so 1.5 is 150, whereas record 54 writes the same quantity as 1500.
                 r.NumeroItem = 7;
                 r.Quantidade = 1.5;
             });
         },
         "88STITNF", 44, 46, "007"},
        {"88STITNF quantity in hundredths",
         [](auto& S) { Adiciona<TRegistro88STITNF>(S.Registros88STITNF(), [](auto& r) { r.Quantidade = 1.5; }); },
         "88STITNF", 115, 125, "00000000150"},
    };
    for (const TCasoCampo& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Some rows change record 10, and generating does not restore it. The lists need no
        // cleaning here, since the generation before has emptied them.
        PreencheInformante(S);
        c.Prepara(S);
        const QStringList linhas = Gera();
        const auto linha = std::find_if(linhas.begin(), linhas.end(), [&](const QString& l) { return l.startsWith(c.Tipo); });
        // Guards the dereference below. It leaves the whole test, so the rows after a missing line
        // are not run.
        ASSERT_NE(linha, linhas.end());
        EXPECT_EQ(linha->mid(c.Inicio - 1, c.Fim - c.Inicio + 1), c.Esperado);
        // The switches belong to the writer and not to the lists, so they are turned off by hand
        // to keep one row's 88 lines out of the next file.
        S.SetInforma88EAN(false);
        S.SetInforma88SME(false);
        S.SetInforma88SMS(false);
    }
}

// An over-wide numeric field is not cut: the line fails its length check.
struct TCasoTamanho {
    const char* Caso;
    std::function<void(TZIVoSintegra&)> Prepara;
    QString Tipo;
    // The length the faulty line really has, which the message reports in place of 126.
    int Tamanho;
};

// The check works on the finished line, so a field one character too wide or too narrow is enough
// to stop the generation, and nothing may remain in the folder.
TEST_F(SintegraTeste, LinhaDeTamanhoErradoParaAGeracaoENaoDeixaArquivo)
{
    const TCasoTamanho casos[] = {
        {"11 number of six digits", [](auto& S) { S.Registro11().Numero = "123456"; }, "11", 127},
        {"10 CNPJ of fifteen digits", [](auto& S) { S.Registro10().CNPJ = "123456789012345"; }, "10", 127},
        {"60M model of one character", [](auto& S) {
             Adiciona60M(S, QDate(2015, 3, 5), "ECF1", 1);
             // Changes the record the list already holds. Index 0 is this record, because the
             // failure of the row before emptied the list.
             S.Registros60M()[0].ModeloDoc = "2";
         }, "60M", 125},
        {"50 rate of 100", [](auto& S) {
             // A rate has four positions with two decimals, so 100 becomes 10000, one digit too
             // many, and the line has 127.
             Adiciona<TRegistro50>(S.Registros50(), [](auto& r) { r.Aliquota = 100; });
         }, "50", 127},
    };
    for (const TCasoTamanho& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Restores the number and the CNPJ spoiled by earlier rows; otherwise a later row could
        // fail on the header and not on its own record.
        PreencheInformante(S);
        c.Prepara(S);
        const QString msg = FalhaAoGerar();
        // The message quotes the whole faulty line after this text. Its content is not compared in
        // full, only its type here, its reported length and the size of the message.
        const QString prefixo = QStringLiteral("Registro inválido!") + CR + QStringLiteral("Deve conter 126 posições. ") +
                                CR + QStringLiteral("Registro: ") + c.Tipo;
        EXPECT_TRUE(msg.startsWith(prefixo)) << msg.toStdString();
        const QString sufixo = CR + QStringLiteral("possui %1 posições.").arg(c.Tamanho);
        EXPECT_TRUE(msg.endsWith(sufixo)) << msg.toStdString();
        // The type is taken out of the prefix because it is already part of the quoted line. For
        // the 60M row that is the prefix less 3, plus 125, plus the suffix.
        EXPECT_EQ(msg.size(), prefixo.size() - c.Tipo.size() + c.Tamanho + sufixo.size());
        EXPECT_TRUE(ArquivosDaPasta().isEmpty()) << ArquivosDaPasta().join(' ').toStdString();
    }
}

// A good file is generated first, then a failing one over the same name. The old bytes must
// survive, the lists must be empty as after a success, and the header must keep its values.
TEST_F(SintegraTeste, FalhaPreservaArquivoAnteriorEEsvaziaAsListas)
{
    Adiciona<TRegistro50>(S.Registros50(), [](auto&) {});
    S.GeraArquivo();
    const QByteArray anterior = LeArquivo();
    // Without this, two failed readings would compare as equal further down.
    ASSERT_FALSE(anterior.isEmpty());

    // Added again because the first generation emptied the list; otherwise the zero count below
    // would prove nothing.
    Adiciona<TRegistro50>(S.Registros50(), [](auto&) {});
    Adiciona<TRegistro75>(S.Registros75(), [](auto&) {});
    S.Registro11().Numero = "123456";
    EXPECT_FALSE(FalhaAoGerar().isEmpty());
    EXPECT_EQ(LeArquivo(), anterior);
    // Only the earlier file may be there, with no half-written companion beside it.
    EXPECT_EQ(ArquivosDaPasta(), QStringList{QStringLiteral("SINTEGRA.TXT")});
    EXPECT_EQ(S.Registros50().Count(), 0);
    EXPECT_EQ(S.Registros75().Count(), 0);
    EXPECT_EQ(S.Registro11().Numero, QStringLiteral("123456"));
}

TEST_F(SintegraTeste, NomeDeArquivoEmBrancoERecusado)
{
    Adiciona<TRegistro50>(S.Registros50(), [](auto&) {});
    // A name of blanks counts as no name. The refusal also empties the lists, so a caller has to
    // add the records again after correcting the name.
    S.SetFileName(QStringLiteral("   "));
    EXPECT_EQ(FalhaAoGerar(), QStringLiteral("Informe um nome de arquivo!"));
    EXPECT_EQ(S.Registros50().Count(), 0);
}

TEST_F(SintegraTeste, PastaInexistenteFalhaComONomeDoArquivo)
{
    // The missing folder is not created; the generation fails and names the path it was given.
    S.SetFileName(FPasta.filePath(QStringLiteral("nao-existe/SINTEGRA.TXT")));
    EXPECT_TRUE(FalhaAoGerar().contains(QStringLiteral("nao-existe/SINTEGRA.TXT")));
}

TEST_F(SintegraTeste, LimparRegistrosMantemDezOnzeECadastros88)
{
    // A filled name is what makes this record appear in the file, and the company name does the
    // same for 88SF. Both belong to the writer and outlive a generation.
    S.Registro88EC().NomeContabilista = QStringLiteral("José Contador");
    S.Registro88SF().NomeEmpresa = QStringLiteral("Software House");
    Adiciona<TRegistro50>(S.Registros50(), [](auto&) {});
    const QStringList primeiro = Gera();
    const QStringList segundo = Gera();
    ASSERT_EQ(primeiro.size(), 7);  // 10, 11, 50, 88EC, 88SF, two 90
    ASSERT_EQ(segundo.size(), 6);   // the 50 is gone
    EXPECT_EQ(segundo[0], primeiro[0]);
    EXPECT_EQ(segundo[1], primeiro[1]);
    // From here the indexes differ by one, since the 50 stood at index 2 of the first file.
    EXPECT_EQ(segundo[2], primeiro[3]);
    EXPECT_EQ(segundo[3], primeiro[4]);
    // 88EC and 88SF are counted together under type 88.
    EXPECT_EQ(segundo[4], Esq(Inicio90 + QStringLiteral("8800000002"), 125) + QStringLiteral("2"));
}

// Under vv524 each 60M is followed by its own details, the 60A before the 60D or 60I, whatever the
// order in which they were added.
TEST_F(SintegraTeste, Vv524AninhaOsDetalhesSobSeu60MOrdenado)
{
    const QDate d1(2015, 3, 1), d2(2015, 3, 2);
    // Added with CRZ 20, 11, 10 and expected as 10, 11, 20. On the first day ECF2 comes before
    // ECF1, so the serial does not decide the order within a day.
    Adiciona60M(S, d2, "ECF1", 20);
    Adiciona60M(S, d1, "ECF1", 11);
    Adiciona60M(S, d1, "ECF2", 10);
    const auto detalhe = [&](const QDate& d, const QString& serie, const QString& codigo) {
        Adiciona<TRegistro60A>(S.Registros60A(), [&](auto& r) {
            r.Emissao = d;
            r.NumSerie = serie;
            r.StAliquota = codigo;
        });
    };
    detalhe(d2, "ECF1", "F");
    detalhe(d1, "ECF1", "I");
    detalhe(d1, "ECF2", "N");
    // Shares its 60M with the F above. F is still expected first, although 1800 would sort before
    // it as text: details of one 60M keep the list order.
    detalhe(d2, "ECF1", "1800");
    Adiciona<TRegistro60D>(S.Registros60D(), [&](auto& r) {
        r.Emissao = d1;
        r.NumSerie = "ECF2";
        r.Codigo = "D1";
    });
    Adiciona<TRegistro60I>(S.Registros60I(), [&](auto& r) {
        r.Emissao = d2;
        r.NumSerie = "ECF1";
        r.Codigo = "I1";
    });
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 2 + 9 + 2);
    EXPECT_EQ(linhas[2].left(3), QStringLiteral("60M"));
    // Positions 49 to 54 hold the CRZ, which identifies each of the three 60M.
    EXPECT_EQ(linhas[2].mid(48, 6), QStringLiteral("000010"));
    EXPECT_EQ(linhas[3].left(3) + linhas[3].mid(31, 4).trimmed(), QStringLiteral("60AN"));
    EXPECT_EQ(linhas[4].left(3) + linhas[4].mid(31, 14).trimmed(), QStringLiteral("60DD1"));
    EXPECT_EQ(linhas[5].mid(48, 6), QStringLiteral("000011"));
    EXPECT_EQ(linhas[6].left(3) + linhas[6].mid(31, 4).trimmed(), QStringLiteral("60AI"));
    EXPECT_EQ(linhas[7].mid(48, 6), QStringLiteral("000020"));
    EXPECT_EQ(linhas[8].left(3) + linhas[8].mid(31, 4).trimmed(), QStringLiteral("60AF"));
    EXPECT_EQ(linhas[9].left(3) + linhas[9].mid(31, 4).trimmed(), QStringLiteral("60A1800"));
    // The product code of a 60I starts at position 43, not at 32 as in the 60D.
    EXPECT_EQ(linhas[10].left(3) + linhas[10].mid(42, 14).trimmed(), QStringLiteral("60II1"));
    // 3 60M + 4 60A + 1 60D + 1 60I
    EXPECT_EQ(linhas[11], Esq(Inicio90 + QStringLiteral("6000000009"), 125) + QStringLiteral("2"));
    EXPECT_EQ(linhas[12], Esq(Inicio90 + QStringLiteral("9900000013"), 125) + QStringLiteral("2"));
}

// A detail needs a 60M with both its date and its serial, compared with upper and lower case kept
// apart. One orphan of each detail type is tried.
TEST_F(SintegraTeste, Vv524ParaNoDetalheSem60M)
{
    const QDate dia(2015, 3, 15);
    const struct {
        const char* Tipo;
        std::function<void(TZIVoSintegra&)> Orfao;
    } casos[] = {
        {"60A", [&](auto& S) { Adiciona<TRegistro60A>(S.Registros60A(), [&](auto& r) { r.Emissao = dia; r.NumSerie = "ecf1"; }); }},
        {"60D", [&](auto& S) { Adiciona<TRegistro60D>(S.Registros60D(), [&](auto& r) { r.Emissao = dia; r.NumSerie = "ecf1"; }); }},
        {"60I", [&](auto& S) { Adiciona<TRegistro60I>(S.Registros60I(), [&](auto& r) { r.Emissao = dia; r.NumSerie = "ecf1"; }); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Tipo);
        // Two near misses: this one has the right day but the serial in capitals, the next has the
        // right serial one day later. Neither may be accepted.
        Adiciona60M(S, dia, "ECF1", 1);
        Adiciona60M(S, dia.addDays(1), "ecf1", 2);
        c.Orfao(S);
        // The message gives the detail's type, then its date as day/month/year and its serial as
        // it was filled in.
        EXPECT_EQ(FalhaAoGerar(), QStringLiteral("Registro %1 sem registro 60M correspondente!").arg(c.Tipo) + CR +
                                      QStringLiteral("15/03/2015 - ecf1"));
        EXPECT_TRUE(ArquivosDaPasta().isEmpty());
        // The emptied list also lets the next row start with just its own two 60M.
        EXPECT_EQ(S.Registros60M().Count(), 0);
    }
}

TEST_F(SintegraTeste, Vv523EscreveTodos60MDepoisOsDetalhesNaOrdemDaLista)
{
    // Under this version details are not tied to a 60M, so the serials X and sem60M below do not
    // stop the generation.
    S.SetVersaoValidador(vv523);
    const QDate d1(2015, 3, 1), d2(2015, 3, 2);
    Adiciona60M(S, d2, "ECF1", 2);
    Adiciona60M(S, d1, "ECF1", 1);
    Adiciona<TRegistro60I>(S.Registros60I(), [&](auto& r) { r.Emissao = d1; r.NumSerie = "X"; });
    Adiciona<TRegistro60A>(S.Registros60A(), [&](auto& r) { r.Emissao = d2; r.NumSerie = "ECF1"; r.StAliquota = "A2"; });
    Adiciona<TRegistro60A>(S.Registros60A(), [&](auto& r) { r.Emissao = d1; r.NumSerie = "sem60M"; r.StAliquota = "A1"; });
    Adiciona<TRegistro60D>(S.Registros60D(), [&](auto& r) { r.Emissao = d1; r.NumSerie = "ECF1"; });
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 2 + 6 + 2);
    QStringList tipos;
    for (const QString& l : linhas.mid(2, 6))
        tipos << l.left(3) + l.mid(3, 8);
    // The 60M are sorted by date, then come all 60A, 60D and 60I by type, though the 60I was added
    // first. The two 60A keep the list order, the second day before the first.
    EXPECT_EQ(tipos, (QStringList{"60M20150301", "60M20150302", "60A20150302", "60A20150301", "60D20150301",
                                  "60I20150301"}));
    EXPECT_EQ(linhas[8], Esq(Inicio90 + QStringLiteral("6000000006"), 125) + QStringLiteral("2"));
}

// A 56 is written right after the 54 that has the same CFOP, model, series, number and item. The
// chassis endings 11, 22 and 99 show which one landed where.
TEST_F(SintegraTeste, Registro56SegueSeu54)
{
    const auto item54 = [&](const QString& numero, int item) {
        Adiciona<TRegistro54>(S.Registros54(), [&](auto& r) {
            r.CFOP = "5.102";
            r.Modelo = "01";
            r.Serie = "1";
            r.Numero = numero;
            r.NumeroItem = item;
        });
    };
    const auto item56 = [&](const QString& cfop, const QString& numero, int item, const QString& chassi) {
        Adiciona<TRegistro56>(S.Registros56(), [&](auto& r) {
            r.Cfop = cfop;
            r.Modelo = "01";
            r.Serie = "1";
            r.Numero = numero;
            r.NumeroItem = item;
            r.Chassi = chassi;
        });
    };
    item54("10", 1);
    item54("10", 2);
    // Item 2 is added before item 1 on purpose: the output has to follow the 54 and not the order
    // of this list.
    item56("5.102", "10", 2, "22");
    item56("5102", "10", 1, "99");  // the CFOP text differs: no 54
    item56("5.102", "10", 1, "11");
    const QStringList linhas = Gera();
    QStringList resumo;
    // Both types have the item at positions 35 to 37. The short chassis is found at the end of its
    // 17 positions, so 5600111 reads as type 56, item 001, chassis 11.
    for (const QString& l : linhas.mid(2, 4))
        resumo << l.left(2) + l.mid(34, 3) + (l.startsWith("56") ? l.mid(70, 17).right(2) : QString());
    EXPECT_EQ(resumo, (QStringList{"54001", "5600111", "54002", "5600222"}));
    EXPECT_EQ(linhas[6], Esq(Inicio90 + QStringLiteral("54000000025600000003"), 125) + QStringLiteral("2"));
}

TEST_F(SintegraTeste, AddDe74E75E88EanMantemOPrimeiroDoCodigo)
{
    const auto add75 = [&](const QString& codigo, const QString& descricao) {
        return Adiciona<TRegistro75>(S.Registros75(), [&](auto& r) {
            r.Codigo = codigo;
            r.Descricao = descricao;
        });
    };
    EXPECT_EQ(add75("B", "primeiro B"), 0);
    EXPECT_EQ(add75("a", "a minúsculo"), 1);
    // A known code answers the index of the record already there and drops the new one, so the
    // count stays and the first description survives.
    EXPECT_EQ(add75("B", "segundo B"), 0);
    // Differs from the earlier a only in case and is therefore a code of its own.
    EXPECT_EQ(add75("A", "A maiúsculo"), 2);
    EXPECT_EQ(S.Registros75().Count(), 3);
    EXPECT_EQ(S.Registros75()[0].Descricao, QStringLiteral("primeiro B"));

    const auto add74 = [&](const QString& codigo) {
        return Adiciona<TRegistro74>(S.Registros74(), [&](auto& r) {
            r.Codigo = codigo;
            r.CodigoPosse = "1";
        });
    };
    EXPECT_EQ(add74("X"), 0);
    EXPECT_EQ(add74("Y"), 1);
    EXPECT_EQ(add74("X"), 0);
    EXPECT_EQ(S.Registros74().Count(), 2);

    const auto addEan = [&](qint64 codigo, const QString& descricao) {
        return Adiciona<TRegistro88Ean>(S.Registros88Ean(), [&](auto& r) {
            r.Codigo = codigo;
            r.Descricao = descricao;
        });
    };
    EXPECT_EQ(addEan(789, "um"), 0);
    EXPECT_EQ(addEan(790, "dois"), 1);
    EXPECT_EQ(addEan(789, "outro"), 0);
    EXPECT_EQ(S.Registros88Ean()[0].Descricao, QStringLiteral("um"));

    // 75 is written by code, in ordinal order.
    const QStringList linhas = Gera();
    QStringList codigos;
    for (const QString& l : linhas)
        if (l.startsWith("75"))
            codigos << l.mid(18, 14).trimmed();
    // Ordinal order puts capitals before small letters, hence A, B, a. The list itself keeps the
    // order of insertion, as the indexes above show; only the output is sorted.
    EXPECT_EQ(codigos, (QStringList{"A", "B", "a"}));
}

// Sorting must be stable. Numbers 2 and 4 share the 2nd, 5 has the 5th, and 1 and 3 share the 9th;
// within each day they come out as they were added.
TEST_F(SintegraTeste, OrdenacaoPorDataMantemAOrdemDosIguais)
{
    const auto add51 = [&](const QDate& d, const QString& numero) {
        Adiciona<TRegistro51>(S.Registros51(), [&](auto& r) {
            r.DataDocumento = d;
            r.Numero = numero;
        });
    };
    add51(QDate(2015, 3, 9), "1");
    add51(QDate(2015, 3, 2), "2");
    add51(QDate(2015, 3, 9), "3");
    add51(QDate(2015, 3, 2), "4");
    add51(QDate(2015, 3, 5), "5");
    const QStringList linhas = Gera();
    QStringList numeros;
    for (const QString& l : linhas.mid(2, 5))
        numeros << l.mid(43, 6).right(1);
    EXPECT_EQ(numeros, (QStringList{"2", "4", "5", "1", "3"}));
}

TEST_F(SintegraTeste, Registro90ComDezTiposUsaDuasLinhasDePares)
{
    Adiciona<TRegistro50>(S.Registros50(), [](auto&) {});
    Adiciona<TRegistro51>(S.Registros51(), [](auto&) {});
    Adiciona<TRegistro53>(S.Registros53(), [](auto&) {});
    Adiciona<TRegistro54>(S.Registros54(), [](auto&) {});
    Adiciona<TRegistro55>(S.Registros55(), [](auto& r) { r.MesAno = "032015"; });
    Adiciona<TRegistro70>(S.Registros70(), [](auto&) {});
    Adiciona<TRegistro71>(S.Registros71(), [](auto&) {});
    Adiciona<TRegistro74>(S.Registros74(), [](auto& r) { r.CodigoPosse = "1"; });
    Adiciona<TRegistro75>(S.Registros75(), [](auto&) {});
    Adiciona<TRegistro85>(S.Registros85(), [](auto&) {});
    // A second 85 makes its count 2, which gives eleven records of ten types.
    Adiciona<TRegistro85>(S.Registros85(), [](auto&) {});
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 2 + 11 + 3);
    // The opening takes 30 positions and each pair 10, so nine pairs reach position 120 and a
    // tenth would not fit before 126. The tenth type goes to the next line.
    EXPECT_EQ(linhas[13], Esq(Inicio90 + "5000000001" "5100000001" "5300000001" "5400000001" "5500000001"
                                         "7000000001" "7100000001" "7400000001" "7500000001",
                              125) + "3");
    EXPECT_EQ(linhas[14], Esq(Inicio90 + "8500000002", 125) + "3");
    // 10, 11, 11 records and three 90 lines
    EXPECT_EQ(linhas[15], Esq(Inicio90 + "9900000016", 125) + "3");
}

// 60R and 61R are counted under 60 and 61 even when no other record of those types exists. The
// pairs come in order of type, although the 61R was added first.
TEST_F(SintegraTeste, Registro90TemParDe61RE60RSozinhos)
{
    Adiciona<TRegistro61R>(S.Registros61R(), [](auto& r) { r.MesAno = "032015"; });
    Adiciona<TRegistro60R>(S.Registros60R(), [](auto& r) { r.MesAno = "032015"; });
    Adiciona<TRegistro60R>(S.Registros60R(), [](auto& r) { r.MesAno = "032015"; });
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 2 + 3 + 2);
    EXPECT_EQ(linhas[5], Esq(Inicio90 + "6000000002" "6100000001", 125) + "2");
    EXPECT_EQ(linhas[6], Esq(Inicio90 + "9900000007", 125) + "2");
}

TEST_F(SintegraTeste, Registro90Conta88ConformeAsChaves)
{
    // Lists written only under their switch are not counted with it off.
    Adiciona<TRegistro88Ean>(S.Registros88Ean(), [](auto&) {});
    Adiciona<TRegistro88C>(S.Registros88C(), [](auto&) {});
    Adiciona<TRegistro88SP02>(S.Registros88SP02(), [](auto&) {});
    // Needs no switch, so it is the only one of these four records that is written and counted.
    Adiciona<TRegistro88STES>(S.Registros88STES(), [](auto&) {});
    // A name of blanks counts as empty, so no 88EC is written.
    S.Registro88EC().NomeContabilista = QStringLiteral("   ");
    const QStringList linhas = Gera();
    ASSERT_EQ(linhas.size(), 2 + 1 + 2);
    EXPECT_TRUE(linhas[2].startsWith("88STES"));
    // This record is 79 characters long and still passes, so the 126 positions are not demanded of
    // every type.
    EXPECT_EQ(linhas[2].size(), 79);
    EXPECT_EQ(linhas[3], Esq(Inicio90 + "8800000001", 125) + "2");
}

}  // namespace

}  // namespace SintegraTestCasos
