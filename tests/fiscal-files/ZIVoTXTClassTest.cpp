// The text-file writer base: the fill routines, the line buffer and the file bytes
// (checked against iconv).
#include "ZIVoTXTClass.h"

#include "Formatacao.h"
#include "ImpressaoQt.h"
#include "LimiteGravacao.h"
#include "PastaTeste.h"

#include <QFile>
#include <QVariant>

#include <sys/stat.h>

#include <functional>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoTXTClassTestCasos {

namespace {
// One case of the fill routines: the writer's settings, the call and its text.
struct TCasoFill {
    const char* Descricao;
    // Takes the writer by non-const reference, so the generic lambdas in the table can be stored
    // here and run later, once the settings of their case are in place.
    std::function<QString(TZIVoTXTClass&)> Chamada;
    const char* Esperado;
    // These last three fields have defaults, so a case may stop after Esperado. They are filled by
    // position: a case that needs CurMascara must also spell out "" and false before it.
    const char* Delimitador = "";
    bool TrimString = false;
    const char* CurMascara = "";
};

// Decodes the literals as UTF-8, so the accented texts reach the writer as the intended
// characters.
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
}  // namespace

// Rounding depends on the argument type. The double 2.675 is stored slightly below that value and
// gives 267, while the same value as Currency is exact and gives 268. Exact halves go away from
// zero: 7.5 becomes 8 and 2.5 becomes 3. The 64-bit case uses 2^53 + 1, which a double cannot
// hold, so it breaks if the integer overload ever passes through floating point.
TEST(ZIVoTXTClass, RotinasDePreenchimento)
{
    // A default QDateTime counts as the zero date: with Nulo false it prints as 18991230, with
    // Nulo true the field is left with just its delimiter.
    const QDateTime semData;
    // Month, hour, minute and second are single digits so that zero padding shows. The first mm of
    // the mask must give month 03 and the one after hh minute 05.
    const QDateTime quando(QDate(2024, 3, 15), QTime(9, 5, 7));
    // Numbers are written with implied decimals: 12.3 with 2 decimals becomes 1230, then 00001230
    // at width 8. For decimal values the sign leads when Nulo is false (-050), but with Nulo true
    // the padding goes before it (0-50), as it does for integers (000-123). Text that is too long
    // keeps its first characters, digits too: 12345.67 at width 4 gives 1234. A mask such as #0.00
    // switches to a decimal comma and ignores the width, so 1234.5 at width 3 gives 1234,50.
    const TCasoFill casos[] = {
        {"RFill completa com brancos", [](auto& W) { return W.RFill(T("AB"), 5, u' '); }, "AB   "},
        {"RFill com '?'", [](auto& W) { return W.RFill(T("AB"), 5, u'?'); }, "AB???"},
        {"RFill com '?' troca os brancos internos", [](auto& W) { return W.RFill(T("A B"), 4, u'?'); }, "A?B?"},
        {"RFill corta no tamanho", [](auto& W) { return W.RFill(T("ABCDEF"), 4, u' '); }, "ABCD"},
        {"RFill de tamanho 0 mantém o valor", [](auto& W) { return W.RFill(T("A B"), 0, u' '); }, "A B"},
        {"LFill de texto corta o fim", [](auto& W) { return W.LFill(T("ABCDEF"), 4); }, "ABCD"},
        {"LFill de texto corta também dígitos", [](auto& W) { return W.LFill(T("123456"), 4, false, u'0'); }, "1234"},
        {"LFill de texto com '?' não troca brancos", [](auto& W) { return W.LFill(T("A B"), 5, false, u'?'); }, "??A B"},
        {"LFill de texto vazio com Nulo", [](auto& W) { return W.LFill(QString(), 5, true, u'0'); }, "|", "|"},
        {"LFill de número", [](auto& W) { return W.LFill(12.3, 8, 2, false, u'0', QString()); }, "00001230"},
        {"LFill de número negativo", [](auto& W) { return W.LFill(-0.5, 4, 2, false, u'0', QString()); }, "-050"},
        {"LFill de número arredonda", [](auto& W) { return W.LFill(2.675, 6, 2, false, u'0', QString()); }, "000267"},
        {"LFill de valor exato arredonda a metade para longe do zero",
         [](auto& W) { return W.LFill(Currency::FromString(T("2.675")), 6, 2, false, u'0', QString()); }, "000268"},
        {"LFill de número sem decimais", [](auto& W) { return W.LFill(7.5, 3, 0, false, u'0', QString()); }, "008"},
        {"LFill de número corta os primeiros", [](auto& W) { return W.LFill(12345.67, 4, 2, false, u'0', QString()); }, "1234"},
        {"LFill de zero com Nulo", [](auto& W) { return W.LFill(0.0, 8, 2, true, u'0', QString()); }, "|", "|"},
        {"LFill de zero sem Nulo", [](auto& W) { return W.LFill(0.0, 4, 2, false, u'0', QString()); }, "|0000", "|"},
        {"LFill de número que arredonda a zero com Nulo", [](auto& W) { return W.LFill(0.004, 8, 2, true, u'0', QString()); }, "|", "|"},
        {"LFill com Nulo escreve o inteiro", [](auto& W) { return W.LFill(-0.5, 4, 2, true, u'0', QString()); }, "0-50"},
        {"CurMascara formata sem preencher", [](auto& W) { return W.LFill(1234.5, 3, 2, false, u'0', QString()); }, "1234,50", "", false, "#0.00"},
        {"Mascara \"#\" volta aos decimais implícitos", [](auto& W) { return W.LFill(1234.5, 8, 2, false, u'0', T("#")); }, "00123450", "", false, "#0.00"},
        {"Mascara com milhar", [](auto& W) { return W.LFill(1234567.891, 0, 2, false, u'0', T("#,##0.00")); }, "|1.234.567,89", "|"},
        {"LFill de inteiro negativo", [](auto& W) { return W.LFill(-123, 7, false, u'0'); }, "000-123"},
        {"LFill de inteiro de 64 bits", [](auto& W) { return W.LFill(qint64(9007199254740993LL), 16, false, u'0'); }, "9007199254740993"},
        {"LFill de inteiro zero com Nulo", [](auto& W) { return W.LFill(0, 6, true, u'0'); }, "|", "|"},
        {"LFill de data", [quando](auto& W) { return W.LFill(quando, T("yyyymmddhhmmss"), true); }, "20240315090507"},
        {"data zero sem Nulo", [semData](auto& W) { return W.LFill(semData, T("yyyymmdd"), false); }, "18991230"},
        {"data zero com Nulo", [semData](auto& W) { return W.LFill(semData, T("yyyymmdd"), true); }, "|", "|"},
        {"30/12/1899 é data zero", [](auto& W) { return W.LFill(QDateTime(DataZero, QTime(0, 0)), T("ddmmyyyy"), true); }, ""},
        {"delimitador na frente", [](auto& W) { return W.LFill(T("7"), 3, false, u'0'); }, "|007", "|"},
        {"TrimString tira o preenchimento", [](auto& W) { return W.RFill(T("AB"), 5, u' '); }, "AB", "", true},
        {"TrimString no LFill de texto", [](auto& W) { return W.LFill(T("AB"), 5, false, u' '); }, "AB", "", true},
        {"TrimString não tira o que segue o delimitador", [](auto& W) { return W.LFill(T("AB"), 5, false, u' '); }, "|   AB", "|", true},
        {"DFill mantém a vírgula", [](auto& W) { return W.DFill(1234.5, 2, false); }, "|1234,50", "|"},
        {"DFill de zero com Nulo", [](auto& W) { return W.DFill(0.0, 2, true); }, "|", "|"},
        {"DFill sem decimais", [](auto& W) { return W.DFill(2.5, 0, false); }, "3"},
        {"DFill de valor exato", [](auto& W) { return W.DFill(Currency::FromString(T("0.125")), 2, false); }, "0,13"},
        {"VDFill vazio", [](auto& W) { return W.VDFill(Variant(), 2); }, "|", "|"},
        {"VDFill de número", [](auto& W) { return W.VDFill(Variant(0.0), 3); }, "|0,000", "|"},
        {"VDFill de texto numérico", [](auto& W) { return W.VDFill(Variant(T("1,5")), 2); }, "1,50"},
        {"VLFill vazio", [](auto& W) { return W.VLFill(Variant(), 5, 2, u'0', QString()); }, "|", "|"},
        {"VLFill de número", [](auto& W) { return W.VLFill(Variant(1.5), 5, 2, u'0', QString()); }, "|00150", "|"},
        {"VLFill de inteiro", [](auto& W) { return W.VLFill(Variant(qint64(3)), 5, 1, u'0', QString()); }, "00030"},
        {"VLFill de valor exato", [](auto& W) { return W.VLFill(Variant(Currency::FromInt(2)), 0, 2, u'0', T("0.00")); }, "2,00"},
    };
    for (const TCasoFill& c : casos) {
        // A new writer per case keeps a delimiter, trim flag or mask from leaking into the next
        // one.
        TZIVoTXTClass w;
        w.SetDelimitador(T(c.Delimitador));
        w.SetTrimString(c.TrimString);
        w.SetCurMascara(T(c.CurMascara));
        // TrimString works on the field with its delimiter already in front. That is why "   AB"
        // loses its blanks when there is no delimiter but stays "|   AB" when there is one.
        EXPECT_EQ(c.Chamada(w), T(c.Esperado)) << c.Descricao;
    }
}

TEST(ZIVoTXTClass, Falhas)
{
    TZIVoTXTClass w;
    // Returns the text of the writer's own exception type. Another exception type passes through
    // and fails the test, and a call that does not throw yields "<nada>", which matches none of
    // the expected messages.
    auto mensagem = [](const std::function<void()>& Acao) {
        try {
            Acao();
        } catch (const EZIVoTXTClassErro& e) {
            return e.Message();
        }
        return QStringLiteral("<nada>");
    };
    // VLFill refuses text even when it looks numeric, unlike VDFill, which turns "1,5" into 1,50
    // in the table above.
    EXPECT_EQ(mensagem([&] { w.VLFill(Variant(T("12")), 5, 2, u'0', QString()); }),
              T("Parâmetro \"Value\" não possui um valor numérico."));
    // No file name has been set on this writer, so saving and loading must stop with a message.
    // The load message is worded differently from the other two.
    EXPECT_EQ(mensagem([&] { w.WriteBuffer(); }), T("\"NomeArquivo\" não especificado"));
    EXPECT_EQ(mensagem([&] { w.SaveToFile(); }), T("\"NomeArquivo\" não especificado"));
    EXPECT_EQ(mensagem([&] { w.LoadFromFile(); }), T("\"Nome do Arquivo\" não especificado"));
    // VDFill does try to convert text, so a bad value surfaces as a conversion error and not as
    // EZIVoTXTClassErro.
    EXPECT_THROW(w.VDFill(Variant(T("abc")), 2), EConvertError);
}

TEST(ZIVoTXTClass, AddDeLinhas)
{
    TZIVoTXTClass w;
    w.SetDelimitador(T("|"));
    // Add returns the index of the new line. With true the line is closed by the delimiter, so
    // "|A|B" is stored as "|A|B|"; with false it is stored as given.
    EXPECT_EQ(w.Add(T("|A|B"), true), 0);
    EXPECT_EQ(w.Add(T("|C"), false), 1);
    // An empty line is not stored and gives -1, so the next line still gets index 2.
    EXPECT_EQ(w.Add(QString(), true), -1);
    EXPECT_EQ(w.Add(T("  "), true), 2);  // blanks are a line until TrimString
    w.SetTrimString(true);
    EXPECT_EQ(w.Add(T(" \t "), true), -1);
    // Trimming comes before the closing delimiter: " |D " is cut to "|D" and then stored as "|D|".
    EXPECT_EQ(w.Add(T(" |D "), true), 3);
    EXPECT_EQ(w.Conteudo(), (QStringList{T("|A|B|"), T("|C"), T("  |"), T("|D|")}));

    // A negative limit is stored as 0, the setting under which Add does not flush by itself.
    w.SetLinhasBuffer(-3);
    EXPECT_EQ(w.LinhasBuffer(), 0);
}

TEST(ZIVoTXTClass, CheckSoAvisaOOnError)
{
    TZIVoTXTClass w;
    w.Check(false, T("sem ouvinte"));  // silent
    QStringList recebidas;
    w.OnError = [&](const QString& Msg) { recebidas.append(Msg); };
    w.Check(true, T("não vai"));
    // The overload without arguments passes its text on untouched, so a percent sign in it is
    // harmless.
    w.Check(false, T("simples %s"));
    w.Check(false, T("O CNPJ \"%s\" tem %d dígitos"), {T("123"), 3});
    // The argument does not fit %d. Since the condition holds, the message must be neither
    // formatted nor sent.
    w.Check(true, T("%d"), {T("não formata quando passa")});
    EXPECT_EQ(recebidas, (QStringList{T("simples %s"), T("O CNPJ \"123\" tem 3 dígitos")}));
}

class ZIVoTXTClassArquivo : public PastaTeste {};

TEST_F(ZIVoTXTClassArquivo, GravaEmWindows1252ComCRLF)
{
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("a.txt")));
    w.Add(T("AÇÃO"), true);
    w.Add(T("é €"), true);
    w.WriteBuffer();
    const QByteArray bytes = Le(Caminho(T("a.txt")));
    // Fixed bytes pin the encoding without relying on iconv: Ç is C7 and Ã is C3, one byte each,
    // and the line ends in 0D 0A.
    EXPECT_EQ(bytes.left(6), QByteArray::fromHex("41C7C34F0D0A"));
    // The euro sign tells Windows-1252 from Latin-1, which has no such character. The doubled
    // backslashes leave \r and \n for printf to expand.
    EXPECT_EQ(bytes, Sh(T("printf 'AÇÃO\\r\\né €\\r\\n' | iconv -f UTF-8 -t CP1252")));

    // With LinhasBuffer 0 the lines stay and a second write appends them again.
    EXPECT_EQ(w.Conteudo().size(), 2);
    w.WriteBuffer();
    EXPECT_EQ(Le(Caminho(T("a.txt"))), bytes + bytes);
}

TEST_F(ZIVoTXTClassArquivo, ArquivoExistenteRecebeAsLinhasNoFim)
{
    Grava(Caminho(T("b.txt")), "antes\r\n");
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("b.txt")));
    w.Add(T("depois"), true);
    w.WriteBuffer();
    EXPECT_EQ(Le(Caminho(T("b.txt"))), QByteArray("antes\r\ndepois\r\n"));
}

// A write cut off half-way (the file size limit stands in for a crash or a full disk)
// leaves the legal file as it was: no part of the new lines under its name.
TEST_F(ZIVoTXTClassArquivo, GravacaoInterrompidaDeixaOArquivoComoEstava)
{
    const QByteArray antes = QByteArray("R01|antes\r\n").repeated(10);
    for (const rlim_t limite : {rlim_t(0), rlim_t(antes.size() + 30)}) {
        SCOPED_TRACE(limite);
        // Restores the same starting content for each limit.
        Grava(Caminho(T("legal.txt")), antes);
        TZIVoTXTClass w;
        w.SetNomeArquivo(Caminho(T("legal.txt")));
        for (int i = 0; i < 20; ++i)
            w.Add(T("R02|linha nova"), true);
        {
            // The inner block confines the limit to the write, so that it ends before the file is
            // read back and before the next pass calls Grava.
            TLimiteGravacao corte(limite);
            EXPECT_THROW(w.WriteBuffer(), Exception);
        }
        EXPECT_EQ(Le(Caminho(T("legal.txt"))), antes);
    }
}

// A file written in many parts: each write appends only its buffer to what the file
// holds, which it neither reads nor rewrites (a file of any size costs the buffer's
// memory); the end renames the whole file in at once.
TEST_F(ZIVoTXTClassArquivo, GravacaoEmPartesSoAcrescentaOBuffer)
{
    const QString parcial = TZIVoTXTClass::NomeParcial(Caminho(T("d.txt")));
    EXPECT_EQ(parcial, Caminho(T("d.txt.parcial")));
    TZIVoTXTClass w;
    w.SetNomeArquivo(parcial);
    w.SetLinhasBuffer(2);
    for (int i = 0; i < 5; ++i)
        w.Add(QString::number(i), true);
    EXPECT_EQ(Le(parcial), QByteArray("0\r\n1\r\n2\r\n3\r\n"));
    // The same file grows (not a new copy of it renamed in): only the buffer goes after
    // what it holds.
    const auto inode = [](const QString& Nome) {
        struct stat st {};
        return ::stat(QFile::encodeName(Nome).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t antes = inode(parcial);
    ASSERT_TRUE(QFile::resize(parcial, 0));
    {
        // The block closes f, which flushes X to disk before the writer appends.
        QFile f(parcial);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("X\r\n");
    }
    w.WriteBuffer();
    EXPECT_EQ(inode(parcial), antes);
    EXPECT_EQ(Le(parcial), QByteArray("X\r\n4\r\n"));
    // The final name already holds a file, to show that concluding replaces it and does not append
    // to it.
    Grava(Caminho(T("d.txt")), "velho\r\n");
    TZIVoTXTClass::ConcluiArquivo(parcial, Caminho(T("d.txt")));
    EXPECT_EQ(Le(Caminho(T("d.txt"))), QByteArray("X\r\n4\r\n"));
    EXPECT_FALSE(QFile::exists(parcial));
    // A temporary file that is not there (or a folder that is not) leaves the file as it was.
    EXPECT_THROW(TZIVoTXTClass::ConcluiArquivo(parcial, Caminho(T("d.txt"))), Exception);
    EXPECT_EQ(Le(Caminho(T("d.txt"))), QByteArray("X\r\n4\r\n"));
    w.SetNomeArquivo(Caminho(T("d.txt")));
    // The earlier write emptied the buffer, so this saves with no pending lines and must still
    // succeed.
    EXPECT_NO_THROW(w.SaveToFile());
}

TEST_F(ZIVoTXTClassArquivo, BufferVazioCriaArquivoVazio)
{
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("vazio.txt")));
    // Having no lines is not an error.
    w.WriteBuffer();
    EXPECT_EQ(Le(Caminho(T("vazio.txt"))), QByteArray());
}

TEST_F(ZIVoTXTClassArquivo, LinhasBufferDescarregaNoAdd)
{
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("c.txt")));
    w.SetLinhasBuffer(2);
    w.Add(T("1"), true);
    // One line is below the limit of 2, so nothing has reached the disk yet.
    EXPECT_FALSE(QFile::exists(Caminho(T("c.txt"))));
    w.Add(T("2"), true);
    w.Add(T("3"), true);
    // The second line reached the limit and sent both out; the third started a new buffer.
    EXPECT_EQ(Le(Caminho(T("c.txt"))), QByteArray("1\r\n2\r\n"));
    EXPECT_EQ(w.Conteudo(), QStringList{T("3")});
    // Lines short of the limit need this final call to reach the file. With a limit above 0 the
    // write also empties the buffer, unlike with 0.
    w.WriteBuffer();
    EXPECT_EQ(Le(Caminho(T("c.txt"))), QByteArray("1\r\n2\r\n3\r\n"));
    EXPECT_TRUE(w.Conteudo().isEmpty());
}

TEST_F(ZIVoTXTClassArquivo, PastaInexistenteFalhaSemCriarNada)
{
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("nao/existe.txt")));
    w.Add(T("x"), true);
    EXPECT_THROW(w.WriteBuffer(), EFOpenError);
    // The missing folder must not be created as a side effect of the failed write.
    EXPECT_FALSE(QFile::exists(Caminho(T("nao"))));
}

TEST_F(ZIVoTXTClassArquivo, LoadFromFileLeAnsiOuPelaMarcaDeOrdem)
{
    struct TCaso {
        QByteArray Bytes;
        QStringList Linhas;
    };
    // Without a byte order mark the bytes are read as Windows-1252; EF BB BF selects UTF-8 and FF
    // FE little-endian UTF-16. CRLF, LF and a lone CR each end a line, a blank line in the middle
    // is kept, and a final line break adds no extra empty line. The 6 in the UTF-16 case is three
    // code units of two bytes, copied in the host's byte order.
    const TCaso casos[] = {
        {QByteArray::fromHex("41C7C34F0D0A"), {T("AÇÃO")}},
        {"a\r\nb\nc\rd", {T("a"), T("b"), T("c"), T("d")}},
        {"a\r\n\r\nb\r\n", {T("a"), QString(), T("b")}},
        {"\xEF\xBB\xBF" + T("ação\r\n").toUtf8(), {T("ação")}},
        {QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(T("né\n").utf16()), 6), {T("né")}},
        {QByteArray(), {}},
    };
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("l.txt")));
    for (const TCaso& c : casos) {
        Grava(Caminho(T("l.txt")), c.Bytes);
        // A leftover line shows that loading replaces the buffer, even when the file is empty.
        w.Conteudo() = QStringList{T("velho")};
        w.LoadFromFile();
        EXPECT_EQ(w.Conteudo(), c.Linhas) << c.Bytes.toHex().toStdString();
    }
    w.SetNomeArquivo(Caminho(T("falta.txt")));
    EXPECT_THROW(w.LoadFromFile(), EFOpenError);
}

TEST_F(ZIVoTXTClassArquivo, ResetApagaArquivoEBuffer)
{
    Grava(Caminho(T("r.txt")), "velho\r\n");
    TZIVoTXTClass w;
    w.SetNomeArquivo(Caminho(T("r.txt")));
    w.Add(T("x"), true);
    // Drops the pending line without writing it and deletes the file already on disk.
    w.Reset();
    EXPECT_TRUE(w.Conteudo().isEmpty());
    EXPECT_FALSE(QFile::exists(Caminho(T("r.txt"))));
    w.Reset();  // nothing to delete
    // Without a file name Reset just clears the buffer, whereas WriteBuffer raises an error in
    // that state.
    TZIVoTXTClass semNome;
    semNome.Add(T("x"), true);
    semNome.Reset();
    EXPECT_TRUE(semNome.Conteudo().isEmpty());
}

}  // namespace ZIVoTXTClassTestCasos
