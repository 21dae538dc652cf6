/*
 * Holds the table of bank cheque layouts and the base that the printer drivers share. The table is
 * parsed from INI text, either a file or the built-in rows written in the same form, and is loaded
 * when first searched or when a file is chosen. The driver base stores the cheque fields, with the
 * texts already encoded for the printer, and formats amount and date. Drivers send through
 * EnviarTexto, which adds a pause and wraps port errors, or through EnviaDireto, which does
 * neither. The port and the table belong to the owning component, so a driver must not outlive it.
 */
#include "ZIVoCHQClass.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoCHQ.h"
#include "ZIVoDevice.h"

#include <QFileInfo>

namespace {

// The built-in layouts, in the file's order of values.
const char* const LayoutsPadrao[][2] = {
    {"000", "51,04,01,05,06,60,65,81,01,06,08,11,14"}, {"001", "51,10,01,06,18,50,54,71,02,05,08,10,12"},
    {"003", "49,08,01,05,18,52,55,72,01,05,07,09,12"}, {"004", "52,09,01,05,18,50,53,72,02,06,09,11,13"},
    {"006", "56,10,01,05,15,43,48,72,01,06,08,10,13"}, {"008", "56,17,01,07,18,50,55,71,03,06,09,11,13"},
    {"021", "52,12,01,04,18,49,53,71,02,07,09,11,13"}, {"022", "52,07,01,04,15,44,49,71,02,06,08,10,13"},
    {"024", "51,07,01,05,18,48,52,72,01,05,07,09,12"}, {"027", "52,12,01,06,18,45,55,71,01,05,08,10,12"},
    {"028", "55,06,01,05,18,50,53,71,01,05,08,10,12"}, {"029", "55,12,01,04,18,50,55,72,01,06,08,10,13"},
    {"031", "55,13,01,04,18,45,49,69,01,05,08,10,12"}, {"032", "56,14,01,04,18,45,49,71,02,05,07,09,12"},
    {"033", "48,17,01,06,18,46,50,71,02,06,08,11,13"}, {"034", "49,14,01,04,15,45,57,71,01,05,07,09,11"},
    {"035", "59,07,01,06,18,52,56,72,02,06,08,10,13"}, {"036", "58,11,01,05,18,50,53,72,02,06,08,10,12"},
    {"037", "58,08,01,05,18,51,54,72,02,06,08,10,12"}, {"038", "56,10,01,04,18,51,56,72,02,07,10,12,14"},
    {"039", "49,24,01,04,18,45,56,70,01,05,07,09,11"}, {"041", "56,09,01,04,18,54,61,72,03,07,09,12,14"},
    {"047", "52,08,01,05,18,47,50,72,01,05,07,10,12"}, {"048", "54,12,01,04,18,45,49,68,02,05,08,10,13"},
    {"059", "50,15,01,05,18,55,59,72,01,05,07,09,11"}, {"070", "54,05,01,05,18,48,52,72,02,06,08,10,12"},
    {"104", "56,13,01,04,18,48,53,72,01,04,07,10,12"}, {"106", "52,12,01,05,18,52,55,71,02,07,09,11,13"},
    {"151", "54,06,01,04,18,47,52,71,01,05,07,10,12"}, {"153", "51,09,01,05,18,51,55,72,01,05,08,10,13"},
    {"168", "53,05,01,05,18,54,57,71,02,06,08,11,13"}, {"200", "52,06,01,05,18,47,52,71,01,05,07,10,12"},
    {"201", "52,11,01,04,18,47,51,71,01,05,07,09,11"}, {"206", "56,14,01,06,18,53,56,72,01,06,08,10,13"},
    {"207", "50,04,01,05,18,48,52,71,02,06,08,11,13"}, {"211", "48,11,01,05,18,52,56,71,03,07,09,12,14"},
    {"215", "55,06,01,05,18,51,54,71,02,05,08,10,13"}, {"220", "56,09,01,05,18,49,53,71,02,05,08,10,12"},
    {"230", "50,12,01,05,18,54,58,71,02,05,08,10,13"}, {"231", "52,12,01,05,18,53,58,72,02,06,08,10,12"},
    {"237", "50,01,01,04,18,50,54,71,02,06,09,11,14"}, {"244", "48,14,01,04,18,49,53,71,03,06,09,11,13"},
    {"254", "51,09,01,05,18,53,56,71,01,05,08,11,14"}, {"275", "51,07,01,04,18,46,52,68,03,08,10,12,14"},
    {"282", "56,12,01,05,18,50,54,71,02,06,08,10,13"}, {"291", "52,12,01,05,18,47,49,71,02,06,08,10,12"},
    {"294", "50,05,01,05,18,54,56,71,02,05,07,10,12"}, {"302", "51,07,01,05,18,47,51,71,02,06,08,10,13"},
    {"308", "57,11,01,06,18,47,50,72,02,06,08,10,12"}, {"320", "54,06,01,04,18,48,51,72,02,05,08,10,13"},
    {"334", "54,06,01,04,18,54,57,71,02,06,08,10,12"}, {"341", "54,08,01,05,18,50,54,72,02,06,09,12,15"},
    {"346", "54,12,01,05,18,54,57,71,02,05,08,10,12"}, {"347", "53,15,01,04,18,47,51,72,02,06,09,11,14"},
    {"351", "52,14,01,05,18,55,58,72,01,05,07,10,12"}, {"353", "52,07,01,05,18,53,58,71,02,05,07,10,12"},
    {"356", "52,11,01,04,18,45,49,71,01,05,07,10,12"}, {"369", "47,07,01,05,18,51,55,71,02,06,08,10,12"},
    {"370", "52,06,01,05,18,47,50,71,01,05,07,10,12"}, {"372", "51,07,01,04,18,46,49,71,02,06,08,11,13"},
    {"376", "54,07,01,04,18,54,58,72,02,06,08,10,12"}, {"388", "46,09,01,06,18,48,52,72,02,06,09,11,14"},
    {"389", "52,06,01,05,18,53,58,72,02,07,09,12,14"}, {"392", "49,12,01,05,18,54,58,72,02,05,07,11,13"},
    {"394", "51,05,01,05,18,51,55,71,01,05,07,09,13"}, {"399", "54,12,01,04,18,52,57,72,01,05,07,10,12"},
    {"409", "55,12,01,04,23,52,58,71,04,07,09,11,13"}, {"415", "54,12,01,06,18,50,54,72,03,07,10,12,14"},
    {"420", "54,08,01,04,18,50,54,72,02,06,08,10,13"}, {"422", "58,17,03,07,18,52,58,72,03,06,08,11,13"},
    {"424", "58,12,01,04,18,50,55,71,02,06,09,11,13"}, {"434", "56,08,01,05,18,50,54,72,02,06,09,11,13"},
    {"453", "54,12,01,05,18,51,56,72,03,07,10,12,14"}, {"456", "48,11,01,05,18,47,50,71,02,06,08,10,12"},
    {"464", "51,16,01,05,18,56,58,72,02,06,09,11,13"}, {"472", "53,12,01,05,18,50,53,71,02,06,09,10,14"},
    {"477", "55,08,01,05,18,52,57,72,03,07,09,11,14"}, {"479", "53,07,01,05,18,50,53,71,02,06,08,10,12"},
    {"483", "52,08,01,05,18,47,50,71,02,05,07,09,11"}, {"487", "58,17,01,05,18,48,52,72,02,06,08,11,13"},
    {"494", "51,09,01,05,18,50,53,71,02,06,08,10,13"}, {"602", "56,10,01,03,18,47,52,66,02,05,07,10,13"},
    {"603", "52,05,01,02,18,51,56,72,03,08,10,13,17"}, {"607", "51,09,01,05,18,53,56,72,02,05,08,10,12"},
    {"610", "55,15,01,05,18,53,58,71,01,06,08,10,12"}, {"630", "49,05,01,05,18,47,52,71,01,06,08,10,13"},
    {"718", "51,07,01,05,18,48,53,71,01,06,08,10,13"}, {"756", "51,10,01,06,18,50,54,71,02,05,08,10,12"},
    {"995", "44,10,01,03,32,30,30,25,20,04,06,09,10"}, {"996", "61,10,01,03,57,30,30,25,16,04,06,09,02"},
};

const QString SecaoFormato = QStringLiteral("Formato");

bool ArquivoExiste(const QString& Arquivo)
{
    // isFile also rejects a folder of that name.
    return !Arquivo.isEmpty() && QFileInfo(CaminhoLocal(Arquivo)).isFile();
}

}  // namespace

// ---------------------------------------------------------------------------
// TZIVoCHQModelos

QString TZIVoCHQModelos::FormatoPadrao()
{
    // Written as INI text so that the built-in rows pass through the same parser as a file.
    QString texto = QStringLiteral("[Formato]\r\n");
    for (const auto& linha : LayoutsPadrao)
        texto += QLatin1String(linha[0]) + u'=' + QLatin1String(linha[1]) + QStringLiteral("\r\n");
    return texto;
}

int TZIVoCHQModelos::Add(TZIVoCHQFormatoBanco* Obj)
{
    fsItens.emplace_back(Obj);
    return Count() - 1;
}

void TZIVoCHQModelos::Insert(int Index, TZIVoCHQFormatoBanco* Obj)
{
    // Index must lie between 0 and Count(); Count() appends.
    fsItens.insert(fsItens.begin() + Index, std::unique_ptr<TZIVoCHQFormatoBanco>(Obj));
}

// Deletes the row that was there; an index outside the list raises std::out_of_range.
void TZIVoCHQModelos::SetObject(int Index, TZIVoCHQFormatoBanco* Item) { fsItens.at(size_t(Index)).reset(Item); }

int TZIVoCHQModelos::LeSecaoFormato(const QString& TextoIni)
{
    const TIniFile ini = TIniFile::DoTexto(TextoIni);
    int lidas = 0;
    for (QString linha : ini.ReadSectionValues(SecaoFormato)) {
        // Done before the counting, so that both separators are seen as commas.
        linha.replace(u'|', u',');
        // Twelve commas make thirteen numbers. A second '=' or an extra comma drops the row, even
        // inside a trailing comment.
        if (linha.count(u'=') != 1 || linha.count(u',') != 12)
            continue;
        const int igual = int(linha.indexOf(u'='));
        const QString chave = linha.left(igual).trimmed();
        const QStringList partes = linha.mid(igual + 1).left(255).split(u',');
        int numeros[13];
        bool valida = true;
        for (int i = 0; i < 13 && valida; ++i) {
            QString parte = partes.at(i).trimmed();
            // The last number ends at the first blank; whatever follows is a comment.
            if (i == 12)
                parte = parte.section(u' ', 0, 0);
            // Read as decimal, so "08" gives 8. The first bad number clears valida and ends the
            // loop.
            numeros[i] = parte.toInt(&valida);
        }
        // A bad row is skipped silently; CarregarModelos complains only when no row at all was
        // read.
        if (!valida)
            continue;
        // The built-in row "000" gives ColunaValor 51, ColunaExtenso1 4, ColunaAno 81, LinhaValor
        // 1 and LinhaLocal 14. The file lists columns before lines, unlike the struct, so the
        // fields are set by name.
        auto* f = new TZIVoCHQFormatoBanco;
        f->Banco = chave;
        f->ColunaValor = numeros[0];
        f->ColunaExtenso1 = numeros[1];
        f->ColunaExtenso2 = numeros[2];
        f->ColunaFavorecido = numeros[3];
        f->ColunaLocal = numeros[4];
        f->ColunaDia = numeros[5];
        f->ColunaMes = numeros[6];
        f->ColunaAno = numeros[7];
        f->LinhaValor = numeros[8];
        f->LinhaExtenso1 = numeros[9];
        f->LinhaExtenso2 = numeros[10];
        f->LinhaFavorecido = numeros[11];
        f->LinhaLocal = numeros[12];
        Add(f);
        ++lidas;
    }
    return lidas;
}

// Loads rows first and raises afterwards, so that the table can be used even when the caller gets
// an exception. erro and arquivoErro keep the first problem met.
void TZIVoCHQModelos::CarregarModelos()
{
    QString erro;
    QString arquivoErro;
    // A chosen file that has vanished is noted and its name cleared; loading goes on with the
    // default file.
    if (!fsArquivoBemaFiINI.isEmpty() && !ArquivoExiste(fsArquivoBemaFiINI)) {
        erro = QStringLiteral("Arquivo não encontrado.");
        arquivoErro = fsArquivoBemaFiINI;
        fsArquivoBemaFiINI.clear();
    }
    const QString arquivo =
        fsArquivoBemaFiINI.isEmpty() ? PastaPrograma() + QStringLiteral("BemaFi32.ini") : fsArquivoBemaFiINI;
    if (arquivoErro.isEmpty())
        arquivoErro = arquivo;

    // Captures by reference, because erro and arquivoErro get their final text only later; the
    // message is built when it is raised.
    auto mensagem = [&]() {
        return Exception(QStringLiteral("Erro lendo arquivo: ") + arquivoErro + QStringLiteral("\r\n") + erro +
                         QStringLiteral("\r\n(Valores padrões serão utilizados.)"));
    };
    try {
        Clear();
        const bool existe = ArquivoExiste(arquivo);
        const QString texto = existe ? TIniFile(arquivo).Texto() : FormatoPadrao();
        // Zero rows count as an error only when a real file was read.
        if (LeSecaoFormato(texto) == 0 && existe) {
            erro = QStringLiteral("Formatação do arquivo não está correta \r\n"
                                  "Use o mesmo formato do arquivo BemaFI32.INI da Bematech ");
            // A chosen file without a usable row falls back to the default one. The name is empty
            // by then, so the nested call takes the other branch and the recursion stops at one
            // level.
            if (!fsArquivoBemaFiINI.isEmpty()) {
                fsArquivoBemaFiINI.clear();
                CarregarModelos();
            } else {
                // The default file gave nothing: the built-in rows, as the message says.
                LeSecaoFormato(FormatoPadrao());
            }
        }
    } catch (const Exception&) {
        // With a problem already noted, its message replaces the one from the nested load, so the
        // user reads about the file that was chosen.
        if (!erro.isEmpty())
            throw mensagem();
        throw;
    }
    if (!erro.isEmpty())
        throw mensagem();
}

void TZIVoCHQModelos::SetArquivoBemaFiINI(const QString& Value)
{
    if (Value == fsArquivoBemaFiINI)
        return;
    if (!ArquivoExiste(Value))
        throw Exception(QStringLiteral("Arquivo %1 não encontrado.").arg(Value));
    // CarregarModelos may clear the name on failure, so the previous one is kept here to be put
    // back.
    const QString anterior = fsArquivoBemaFiINI;
    fsArquivoBemaFiINI = Value;
    try {
        CarregarModelos();
    } catch (const Exception&) {
        fsArquivoBemaFiINI = anterior;
        throw;
    }
}

TZIVoCHQFormatoBanco* TZIVoCHQModelos::AchaModeloBanco(const QString& Banco)
{
    // Clear() therefore makes the next search load the table again.
    if (fsItens.empty())
        CarregarModelos();
    // "1" and "001" both search for "001". The row's key is compared as the file has it, so a row
    // written as "1" is not found; with duplicate keys the first row wins.
    const QString codigo = QString::number(StrToInt(Banco)).rightJustified(3, u'0');
    for (const auto& f : fsItens)
        if (f->Banco == codigo)
            return f.get();
    // The test ends the recursion: a failed search for "000" itself falls through to nullptr.
    if (codigo != u"000")
        return AchaModeloBanco(QStringLiteral("000"));
    return nullptr;
}

// ---------------------------------------------------------------------------
// TZIVoCHQClass

TZIVoCHQClass::TZIVoCHQClass(QObject* AOwner)
{
    // The cast also gives null for a null owner, so that raises too.
    auto* dono = qobject_cast<TZIVoCHQ*>(AOwner);
    if (!dono)
        throw Exception(QStringLiteral("Essa Classe deve ser instanciada por TZIVoCHQ"));
    fpDevice = dono->Device();
    fpECF = dono->ECF();
    fpModelosCheque = dono->ModelosCheque();
    // Creating a driver resets the shared port. A derived constructor runs after this and sets
    // what its printer needs, as the Bematech one does with flow control.
    fpDevice->SetDefaultValues();
    // A first driver starts with the current date; on a model change SetModelo overwrites it with
    // the old driver's.
    fpData = Agora();
}

void TZIVoCHQClass::SetBanco(const QString& Valor)
{
    if (Valor == fpBanco)
        return;
    if (Valor.isEmpty()) {
        fpBanco.clear();
        return;
    }
    // A text that is no number becomes 0 and fails the range test below.
    const int numero = StrToIntDef(Valor, 0);
    if (numero < 1 || numero > 999)
        throw Exception(QStringLiteral("Valor do Banco deve ser de 001 a 999"));
    // "33" is stored as "033", the same form AchaModeloBanco searches for.
    fpBanco = QString::number(numero).rightJustified(3, u'0');
}

// Encoded with the page in force now. A later SetPaginaDeCodigo does not convert the stored bytes,
// so the page has to be set before the texts.
void TZIVoCHQClass::SetCidade(const QString& Valor) { fpCidade = CodificarPaginaDeCodigo(Trim(Valor)); }

void TZIVoCHQClass::SetFavorecido(const QString& Valor) { fpFavorecido = CodificarPaginaDeCodigo(Trim(Valor)); }

void TZIVoCHQClass::SetObservacao(const QString& Valor) { fpObservacao = CodificarPaginaDeCodigo(Valor); }

void TZIVoCHQClass::Ativar()
{
    if (fpAtivo)
        return;
    // Without a port name the driver still becomes active, since nothing has to be opened here. If
    // opening fails, fpAtivo stays false.
    if (!fpDevice->Porta().isEmpty())
        fpDevice->Ativar();
    fpAtivo = true;
}

void TZIVoCHQClass::Desativar()
{
    if (!fpAtivo)
        return;
    if (!fpDevice->Porta().isEmpty())
        fpDevice->Desativar();
    fpAtivo = false;
}

void TZIVoCHQClass::ImprimirLinha(const QString& AString)
{
    // CR LF is added after the encoding, as raw bytes that no code page conversion touches.
    EnviarTexto(CodificarPaginaDeCodigo(AString) + QByteArrayLiteral("\r\n"));
}

void TZIVoCHQClass::ImprimirVerso(const QStringList& AStringList)
{
    // Clamp, line and release are virtual, so a driver that overrides only those still prints the
    // back with its own commands.
    TravarCheque();
    for (const QString& linha : AStringList)
        ImprimirLinha(QString(10, u' ') + linha);
    DestravarCheque();
}

QByteArray TZIVoCHQClass::CodificarPaginaDeCodigo(const QString& ATexto) const
{
    // The text as the system code page holds it.
    QByteArray bytes = CodificaPagina(ATexto, cpSistema);
    // The text goes through the system page first, so a character which that page lacks is lost
    // even if the printer's page has it.
    if (fpPaginaDeCodigo != 0)
        return CodificaPagina(DecodificaPagina(bytes, cpSistema), fpPaginaDeCodigo);
    // C0h..FFh of the system code page without their accents.
    static const char SemAcento[] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"
                                    "aaaaaaaceeeeiiiionooooo/0uuuuyby";
    for (char& c : bytes) {
        // char may be signed, and an accented byte would then be negative and miss the test.
        const quint8 b = quint8(c);
        if (b >= 0xC0)
            c = SemAcento[b - 0xC0];
        else if (!(b == 0x08 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7E)))
            c = ' ';
    }
    return bytes;
}

void TZIVoCHQClass::EnviarTexto(const QByteArray& Texto)
{
    // The error is held back so that the pause also follows a failed send.
    bool falhou = false;
    QString falha;
    try {
        fpDevice->EnviaString(Texto);
    } catch (const Exception& E) {
        falhou = true;
        falha = E.Message();
    }
    // Runs on every call, so the seven sends of a Bematech cheque take at least 700 ms.
    Dorme(100);
    if (falhou)
        throw Exception(QStringLiteral("Erro ao enviar comandos para a Impressora de Cheques ") + fpModeloStr +
                        QStringLiteral("\r\n") + falha);
}

void TZIVoCHQClass::ExigePorta(bool Condicao, const QString& Portas) const
{
    if (!Condicao)
        throw Exception(QStringLiteral("Impressora de Cheques ") + fpModeloStr + QStringLiteral(" requer\n") + Portas);
}

void TZIVoCHQClass::ExigePronta() const
{
    if (!fpDevice->EmLinha(3))
        throw Exception(QStringLiteral("A impressora de Cheques ") + fpModeloStr + QStringLiteral(" não está pronta."));
}

qint64 TZIVoCHQClass::Centavos() const
{
    // The second rounding removes the error of the multiplication: 0.29 * 100 is
    // 28.999999999999996 in a double, which the cast alone would cut to 28. Halves go to even, so
    // 0.125 gives 12 cents.
    return qint64(ArredondaDecimais(ArredondaDecimais(fpValor, 2, raMeioPar) * 100, 0, raMeioPar));
}

QByteArray TZIVoCHQClass::ValorCom12() const
{
    // 1520.75 is 152075 cents, padded to "00000152075", then split into "000001520" and "75".
    // Amounts up to 999999999.99 fit the eleven digits.
    const QByteArray digitos = ZerosEsquerda(Centavos(), 11).toLatin1();
    return digitos.left(9) + ',' + digitos.right(2);
}

// 1520.75 becomes "00000000152075", with no separator.
QByteArray TZIVoCHQClass::ValorCom14() const { return ZerosEsquerda(Centavos(), 14).toLatin1(); }

// A format string makes QDate ignore the system's locale: 5 March 2024 is "05/03/24". An invalid
// date gives an empty text.
QByteArray TZIVoCHQClass::DataComBarras() const { return fpData.date().toString(QStringLiteral("dd/MM/yy")).toLatin1(); }

QByteArray TZIVoCHQClass::DataSemSeparadores() const
{
    return fpData.date().toString(QStringLiteral("ddMMyy")).toLatin1();
}

void TZIVoCHQClass::EnviaCampoEsc(char Comando, const QByteArray& Texto)
{
    // Bank "001" with command A2h goes out as ESC, A2h, "001", CR. An empty field still sends its
    // command and CR.
    EnviarTexto(QByteArray("\x1B") + Comando + Texto + '\r');
}

// For bytes that cannot wait 100 ms each; the port's own exception arrives without the printer's
// name.
void TZIVoCHQClass::EnviaDireto(const QByteArray& Bytes) { fpDevice->EnviaString(Bytes); }
