/*
 * Checks how TIniFile finds, changes and saves keys, and what it must leave untouched in the file.
 * The disk tests mostly put exact bytes in place with Escreve, act through TIniFile, and compare
 * the bytes read back by Le, so that line ends, encoding and comments count too. A write reaches
 * the disk at once unless AdiaGravacao was called, in which case it waits for UpdateFile. Objects
 * made by DoTexto have no file name and live in memory alone. The last tests cover line breaks
 * inside values and the permissions of files that hold secrets.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "Exception.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Joins with no separator, so it relies on PastaPrograma() ending in one.
QString Arquivo(const QString& Nome) { return PastaPrograma() + Nome; }

// ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper, so
// the calling test goes on. The file is closed, and so flushed, when f goes out of scope, before a
// caller opens it again.
void Escreve(const QString& Caminho, const QByteArray& Bytes)
{
    QFile f(Caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray Le(const QString& Caminho)
{
    QFile f(Caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(IniFile, LeComoOWindows)
{
    // The text mixes the irregular forms a hand-edited file may have: blanks round the equals
    // sign, a duplicate key, a line without an equals sign and a section repeated in another case.
    const TIniFile ini = TIniFile::DoTexto(QStringLiteral(
        "; configuração\r\n"
        "[ECF]\r\n"
        "PORTA = COM1 \r\n"
        "Modelo=\"Bematech\"\r\n"
        "Vazio=\r\n"
        "Porta=COM9\r\n"
        "linha sem igual\r\n"
        "[ecf]\r\n"
        "Outra=1\r\n"
        "[Numeros]\r\n"
        "Inteiro=42\r\n"
        "Real=12,5\r\n"
        "Ponto=0.25\r\n"
        "Sim=1\r\n"
        "Texto=True\r\n"
        "Data=05/03/2024 09:07:03\r\n"));
    EXPECT_EQ(ini.ReadString("ecf", "Porta"), QStringLiteral("COM1"));  // the first of duplicates
    EXPECT_EQ(ini.ReadString("ECF", "modelo"), QStringLiteral("\"Bematech\""));  // values as written
    // A key that is present but empty gives its empty value; the default is for absent keys.
    EXPECT_EQ(ini.ReadString("ECF", "Vazio", "x"), QString());
    EXPECT_EQ(ini.ReadString("ECF", "Outra", "padrao"), QStringLiteral("padrao"));  // a repeated section does not count
    EXPECT_EQ(ini.ReadString("Falta", "Porta", "padrao"), QStringLiteral("padrao"));
    EXPECT_EQ(ini.ReadInteger("Numeros", "Inteiro", 0), 42);
    // "12,5" is not an integer, so the default comes back rather than a truncated 12.
    EXPECT_EQ(ini.ReadInteger("Numeros", "Real", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Numeros", "Real", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Numeros", "Ponto", 0), 0.25);
    EXPECT_TRUE(ini.ReadBool("Numeros", "Sim", false));
    EXPECT_TRUE(ini.ReadBool("Numeros", "Texto", true));  // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("Numeros", "Texto", false));
    EXPECT_EQ(ini.ReadDateTime("Numeros", "Data"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    EXPECT_TRUE(ini.SectionExists("numeros"));
    EXPECT_TRUE(ini.ValueExists("ECF", "vazio"));
    EXPECT_FALSE(ini.ValueExists("ECF", "linha sem igual"));
    // Listing differs from lookup: the repeated section appears here although its keys cannot be
    // read.
    EXPECT_EQ(ini.ReadSections(), QStringList({"ECF", "ecf", "Numeros"}));
    // Duplicate keys are listed as well, each with the case it was written in.
    EXPECT_EQ(ini.ReadSection("ECF"), QStringList({"PORTA", "Modelo", "Vazio", "Porta"}));
    // The pair is rebuilt from the trimmed name and value, so the blanks of "PORTA = COM1 " are
    // gone.
    EXPECT_EQ(ini.ReadSectionValues("ECF").first(), QStringLiteral("PORTA=COM1"));
}

TEST(IniFile, IdaEVoltaGuardaSecoesDesconhecidasEComentarios)
{
    const QString caminho = Arquivo("PARAM.ini");
    // Holds everything a careless rewrite would lose: a comment before the first section, an
    // unknown section, a semicolon inside a value, a comment among keys and blank lines.
    const QByteArray original =
        "; arquivo do caixa\r\n"
        "[Desconhecida]\r\n"
        "Qualquer=coisa ; com ponto e virgula\r\n"
        "\r\n"
        "[CAIXA]\r\n"
        "PORTA=COM1\r\n"
        "# comentario\r\n"
        "\r\n"
        "[Fim]\r\n"
        "x=1\r\n";
    Escreve(caminho, original);
    TIniFile ini(caminho);
    ini.WriteString("caixa", "Porta", "COM2");        // the key keeps its written name
    ini.WriteString("Caixa", "Nome", "Caixa 01");     // after the section's last line, before the blank one
    ini.WriteInteger("Nova", "Numero", 7);             // a new section at the end
    EXPECT_EQ(Le(caminho), QByteArray(
        "; arquivo do caixa\r\n"
        "[Desconhecida]\r\n"
        "Qualquer=coisa ; com ponto e virgula\r\n"
        "\r\n"
        "[CAIXA]\r\n"
        "PORTA=COM2\r\n"
        "# comentario\r\n"
        "Nome=Caixa 01\r\n"
        "\r\n"
        "[Fim]\r\n"
        "x=1\r\n"
        "[Nova]\r\n"
        "Numero=7\r\n"));
    ini.DeleteKey("CAIXA", "nome");
    ini.EraseSection("nova");
    ini.WriteString("CAIXA", "PORTA", "COM1");
    // Undoing the three changes must restore every byte, which shows that no blank line or comment
    // was moved or dropped on the way.
    EXPECT_EQ(Le(caminho), original);
}

TEST(IniFile, GuardaQuebrasECodificacaoDoArquivo)
{
    const QString lf = Arquivo("lf.ini");
    // The byte E3 followed by a plain letter is not valid UTF-8, which is how the bytes rule that
    // encoding out.
    Escreve(lf, "[A]\nNome=Jo\xE3o\n");  // Windows-1252, LF
    TIniFile a(lf);
    EXPECT_EQ(a.ReadString("A", "Nome"), QStringLiteral("João"));
    a.WriteString("A", "Cidade", "São Paulo");
    // The added line follows the file: its accent is one byte and it ends in a lone LF.
    EXPECT_EQ(Le(lf), QByteArray("[A]\nNome=Jo\xE3o\nCidade=S\xE3o Paulo\n"));

    const QString utf8 = Arquivo("utf8.ini");
    Escreve(utf8, "[A]\r\nNome=Jo\xC3\xA3o");  // UTF-8 seen in the bytes, no final line end
    TIniFile b(utf8);
    EXPECT_EQ(b.ReadString("A", "Nome"), QStringLiteral("João"));
    b.WriteString("A", "Nome", "Conceição");
    // The last line had no line end, and changing its value does not add one.
    EXPECT_EQ(Le(utf8), QByteArray("[A]\r\nNome=Concei\xC3\xA7\xC3\xA3o"));

    const QString bom = Arquivo("bom.ini");
    Escreve(bom, "\xEF\xBB\xBF[A]\r\nx=\xC3\xA7\r\n");
    TIniFile c(bom);
    EXPECT_EQ(c.ReadString("A", "x"), QStringLiteral("ç"));
    c.WriteBool("A", "y", true);
    // The byte order mark stays in front once and does not become part of the first section's
    // name.
    EXPECT_EQ(Le(bom), QByteArray("\xEF\xBB\xBF[A]\r\nx=\xC3\xA7\r\ny=1\r\n"));

    const QString novo = Arquivo("novo.ini");
    TIniFile d(novo);
    EXPECT_EQ(d.ReadString("A", "x", "padrao"), QStringLiteral("padrao"));
    // Numbers are written with the decimal comma.
    d.WriteFloat("A", "Valor", 12.5);
    EXPECT_EQ(Le(novo), QByteArray("[A]\r\nValor=12,5\r\n"));  // a new file: Windows-1252, CR LF
}

TEST(IniFile, ReleOArquivoQuandoOutroOAltera)
{
    const QString caminho = Arquivo("compartilhado.ini");
    Escreve(caminho, "[S]\r\nv=1\r\n");
    TIniFile leitor(caminho);
    EXPECT_EQ(leitor.ReadInteger("S", "v", 0), 1);
    // Two objects on one file stand for two programs sharing it. The reader has already loaded the
    // old value, so it must notice the change made behind it.
    TIniFile escritor(caminho);
    escritor.WriteString("S", "v", "22");
    EXPECT_EQ(leitor.ReadInteger("S", "v", 0), 22);
    escritor.WriteString("S", "w", "3");
    // The reader last saw the file without "w". It has to take in the current content before
    // writing, or it would erase that key.
    leitor.WriteString("S", "v", "4");  // keeps the other writer's key
    EXPECT_EQ(Le(caminho), QByteArray("[S]\r\nv=4\r\nw=3\r\n"));
}

TEST(IniFile, CaminhoWindowsEFalhaDeGravacao)
{
    QDir().mkpath(PastaDriveC() + "QuellvarPDV");
    Escreve(PastaDriveC() + "QuellvarPDV/caixa.ini", "[CAIXA]\r\nNumero=3\r\n");
    TIniFile ini("C:\\QuellvarPDV\\CAIXA.ini");
    // The drive letter maps to PastaDriveC(), and the name is matched without regard to case.
    // FileName() gives the name as it is on disk, not as it was asked for.
    EXPECT_EQ(ini.FileName(), PastaDriveC() + "QuellvarPDV/caixa.ini");
    EXPECT_EQ(ini.ReadInteger("Caixa", "NUMERO", 0), 3);

    // A missing folder does not stop the object from being made; the error comes with the first
    // write.
    TIniFile semPasta(PastaPrograma() + "nao/existe/x.ini");
    EXPECT_THROW(semPasta.WriteString("A", "b", "c"), Exception);
}

TEST(IniFile, GravacaoAdiadaEscreveTudoDeUmaVez)
{
    const QString caminho = Arquivo("adiado.ini");
    Escreve(caminho, "[S]\r\nv=1\r\n[Velha]\r\nx=1\r\n");
    TIniFile ini(caminho);
    // From here on changes stay in the object until UpdateFile, so another reader never sees the
    // batch half done.
    ini.AdiaGravacao();
    ini.WriteInteger("S", "v", 2);
    ini.EraseSection("Velha");
    ini.WriteString("Nova", "k", "a");
    // Nothing on disk yet; the object reads its own changes.
    EXPECT_EQ(Le(caminho), QByteArray("[S]\r\nv=1\r\n[Velha]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadInteger("S", "v", 0), 2);
    EXPECT_FALSE(ini.SectionExists("Velha"));
    ini.UpdateFile();
    EXPECT_EQ(Le(caminho), QByteArray("[S]\r\nv=2\r\n[Nova]\r\nk=a\r\n"));
    // Afterwards each change is written at once again.
    ini.WriteString("S", "v", "3");
    // A new object has no memory of the change, so the value it reads must have come from the
    // disk.
    EXPECT_EQ(TIniFile(caminho).ReadInteger("S", "v", 0), 3);

    // A batch that cannot be written raises at UpdateFile.
    TIniFile semPasta(PastaPrograma() + "nao/existe/y.ini");
    semPasta.AdiaGravacao();
    // This call stands outside EXPECT_THROW, since a deferred write has no disk access that could
    // fail yet.
    semPasta.WriteString("A", "b", "c");
    EXPECT_THROW(semPasta.UpdateFile(), Exception);
}

TEST(IniFile, MemoriaNaoTocaODisco)
{
    TIniFile ini = TIniFile::DoTexto(QStringLiteral("[Formato]\nColunas=48\n"));
    ini.WriteInteger("Formato", "Colunas", 40);
    ini.WriteString("Cabecalho", "LIN000", "<center>Loja</center>");
    EXPECT_EQ(ini.FileName(), QString());
    // The text keeps the LF line ends it came with, and the new section goes after the existing
    // ones.
    EXPECT_EQ(ini.Texto(), QStringLiteral("[Formato]\nColunas=40\n[Cabecalho]\nLIN000=<center>Loja</center>\n"));
}

TEST(IniFile, GetStringsListaAsSecoesComUmaLinhaVaziaDepoisDeCada)
{
    TIniFile ini = TIniFile::DoTexto(QStringLiteral("solta=1\n; comentario\n[ A ]\nx = 1\n\nlixo\n[B]\n"));
    ini.WriteString("B", "y", " dois ");
    ini.WriteString("C", "z", "3");
    // Lines before the first section, comments and lines without an equals sign are left out. The
    // section name is trimmed, from "[ A ]" to "[A]", but key lines stay as written, so "x = 1"
    // keeps its blanks and " dois " keeps both of its own.
    EXPECT_EQ(ini.GetStrings(), (QStringList{"[A]", "x = 1", "", "[B]", "y= dois ", "", "[C]", "z=3", ""}));
    EXPECT_EQ(TIniFile::DoTexto(QString()).GetStrings(), QStringList());
}

// A value with line breaks cannot add keys or sections of its own: CR and LF are
// written as blanks, so the file reads back with the one key.
TEST(IniFile, QuebraDeLinhaNoValorNaoForjaChaves)
{
    const QString arquivo = Arquivo("forja.ini");
    // The count of line ends below needs a file that starts empty, with nothing left from an
    // earlier run.
    TesteAmbiente::Apaga(arquivo);
    {
        TIniFile ini(arquivo);
        ini.WriteString("Item_Cupom000", "Descricao", "ABC\n[Item_Cupom001]\nQtd=999");
        ini.WriteString("Item_Cupom000", "Obs", "a\r\nb\rc");
        ini.WriteString("Sec\r\nX=1", "Id\nY", "v");
    }
    TIniFile lido(arquivo);
    EXPECT_EQ(lido.ReadString("Item_Cupom000", "Descricao", ""), QStringLiteral("ABC [Item_Cupom001] Qtd=999"));
    // Each CR and each LF becomes its own blank, so the pair CR LF leaves two and the lone CR one.
    EXPECT_EQ(lido.ReadString("Item_Cupom000", "Obs", ""), QStringLiteral("a  b c"));
    EXPECT_FALSE(lido.SectionExists("Item_Cupom001"));
    EXPECT_FALSE(lido.ValueExists("Item_Cupom000", "Qtd"));
    // Section and key names get the same treatment as values, so a name cannot start a new line
    // either.
    EXPECT_EQ(lido.ReadString("Sec  X=1", "Id Y", ""), QStringLiteral("v"));
    // Two section lines and three key lines make five line ends; any forged line would raise the
    // count.
    EXPECT_EQ(Le(arquivo).count('\n'), 5);
}

// A file that holds a secret is made for its owner alone when the secret is written,
// also one that existed readable by all (0644) and gains it later; a key is a secret by
// its name (password words, a part "Pass" of a dotted name) or by WriteSecreto. Other
// files keep the mode they had or get the usual one.
TEST(IniFile, ArquivoComSenhaSoDoDono)
{
    // Existe makes the file beforehand with the common mode, so the row tests a change of mode and
    // not only creation. Secreto chooses WriteSecreto, for keys whose name does not give them
    // away.
    struct Caso {
        const char* Nome;
        const char* Chave;
        const char* Valor;
        bool Existe;
        bool Secreto;
        QFileDevice::Permissions Esperado;
    };
    // In octal terms dono is 0600 and comum is 0644.
    const auto dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto comum = dono | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // An empty password is no secret, so "vazia.ini" keeps the common mode. "Passagem" merely
    // begins with the letters of "Pass" and is not a dotted part, so it does not count either.
    // "DadosPFX" is restricted only because it goes through WriteSecreto.
    const Caso casos[] = {
        {"senha.ini", "SENHABANCO", "segredo", false, false, dono},
        {"password.ini", "Password", "x", false, false, dono},
        {"vazia.ini", "SENHA", "", false, false, comum},
        {"sem.ini", "BD", "FIREBIRD", false, false, comum},
        {"existente.ini", "SENHABANCO", "segredo", true, false, dono},
        {"proxy.ini", "Proxy.Pass", "c2VncmVkbw==", true, false, dono},
        {"proxy_pwd.ini", "PROXY_PWD", "x", true, false, dono},
        {"passagem.ini", "Passagem", "x", true, false, comum},
        {"pfx.ini", "DadosPFX", "MIIJ", true, true, dono},
        {"existente_sem.ini", "BD", "FIREBIRD", true, false, comum},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString arquivo = Arquivo(c.Nome);
        TesteAmbiente::Apaga(arquivo);
        if (c.Existe) {
            Escreve(arquivo, "[SGBD]\r\n");
            // Set explicitly because the mode Escreve leaves depends on the umask in force at the
            // time.
            QFile::setPermissions(arquivo, comum);
        }
        // With umask 022 a file created with 0666 ends as 0644, so the expected mode does not
        // depend on who runs the test. The umask belongs to the whole process, so the old one is
        // put back after the write.
        const mode_t anterior = ::umask(022);
        {
            TIniFile ini(arquivo);
            if (c.Secreto)
                ini.WriteSecreto("DFe", c.Chave, c.Valor);
            else
                ini.WriteString("ATUALIZACAO", c.Chave, c.Valor);
        }
        ::umask(anterior);
        // Qt also reports the current user's own rights as separate flags, so only the owner,
        // group and other bits are kept for the comparison.
        EXPECT_EQ(QFile::permissions(arquivo) & (dono | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  c.Esperado);
    }
}
