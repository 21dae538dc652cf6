#include "ArquivoCarga.h"

#include "ArquivoCompartilhado.h"
#include "ArquivoSeguro.h"
#include "CodePage.h"
#include "Exception.h"
#include "RegistroCarga.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcArquivoCarga, "pdv.carga")

constexpr char kBOM[] = "\xEF\xBB\xBF";

// True when Bytes are well-formed UTF-8 (what decodes and encodes back to itself).
bool Utf8Valido(QByteArrayView Bytes) { return QString::fromUtf8(Bytes).toUtf8() == Bytes; }

// The leading byte-order marks of a line: their size in bytes.
qsizetype Marcas(QByteArrayView Linha)
{
    qsizetype n = 0;
    while (Linha.sliced(n).startsWith(kBOM))
        n += 3;
    return n;
}

bool TemAltos(QByteArrayView Bytes)
{
    return std::any_of(Bytes.begin(), Bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// Counts the lines of the bytes as they are copied and tells the encoding of the whole
// file, holding at most one line (up to the limit) at a time: UTF-8 when at least as many
// of the lines with bytes above 127 (their leading byte-order marks aside, wherever the
// file has them) are UTF-8 as are not, Windows-1252 otherwise.
class TContaLinhas {
public:
    explicit TContaLinhas(qint64 Limite) : FLimite(Limite) {}

    void Acrescenta(QByteArrayView Bytes)
    {
        qsizetype i = 0;
        while (i < Bytes.size()) {
            const void* fim = std::memchr(Bytes.data() + i, '\n', size_t(Bytes.size() - i));
            const qsizetype ate = fim ? static_cast<const char*>(fim) - Bytes.data() : Bytes.size();
            Junta(Bytes.sliced(i, ate - i));
            if (!fim)
                break;
            FechaLinha();
            i = ate + 1;
        }
    }
    void Termina()
    {
        if (!FPendente.isEmpty() || FLonga)
            FechaLinha();
    }
    int Linhas() const { return FLinhas; }
    bool Utf8() const { return FUtf8 > 0 && FUtf8 >= FOutras; }

private:
    void Junta(QByteArrayView Parte)
    {
        if (FLonga)
            return;
        if (FPendente.size() + Parte.size() > FLimite) {
            FLonga = true;
            FPendente.clear();
            return;
        }
        FPendente.append(Parte);
    }
    void FechaLinha()
    {
        if (!FLonga) {
            QByteArrayView linha(FPendente);
            linha = linha.sliced(Marcas(linha));
            if (TemAltos(linha))
                ++(Utf8Valido(linha) ? FUtf8 : FOutras);
        }
        ++FLinhas;
        FPendente.clear();
        FLonga = false;
    }

    qint64 FLimite;
    QByteArray FPendente;
    bool FLonga = false;
    int FUtf8 = 0;
    int FOutras = 0;
    int FLinhas = 0;
};

// Why a file whose beginning is Inicio is no load the import can read, naming its
// encoding or line ends: UTF-16 (its byte-order mark, or a zero byte beside each
// character of its first line), or lines ended by CR alone. Empty when it may be read.
QString RecusaDoFormato(const QString& Arquivo, QByteArrayView Inicio)
{
    const QByteArrayView linha = Inicio.first(std::min<qsizetype>(Inicio.size(), 200));
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < linha.size(); ++i)
        zeros[i % 2] += linha[i] == '\0';
    if (Inicio.startsWith("\xFF\xFE") || Inicio.startsWith("\xFE\xFF") ||
        (linha.size() >= 8 && std::max(zeros[0], zeros[1]) * 4 >= linha.size() * 3 / 2))
        return QStringLiteral("o arquivo %1 está em UTF-16; a carga é lida em UTF-8 ou Windows-1252").arg(Arquivo);
    if (Inicio.contains('\r') && !Inicio.contains('\n'))
        return QStringLiteral("o arquivo %1 tem as linhas terminadas só por CR; a carga é lida com linhas terminadas "
                              "por CR LF ou LF")
            .arg(Arquivo);
    return QString();
}

// Whether A becomes B by one character dropped, put in or changed (or none).
bool UmaEdicao(QStringView A, QStringView B)
{
    if (A.size() > B.size())
        std::swap(A, B);
    if (B.size() - A.size() > 1)
        return false;
    qsizetype i = 0;
    while (i < A.size() && A[i] == B[i])
        ++i;
    // The rest after the first difference: equal once the differing character is passed.
    return A.size() == B.size() ? A.sliced(qMin(i + 1, A.size())) == B.sliced(qMin(i + 1, B.size()))
                                : A.sliced(i) == B.sliced(i + 1);
}

// Whether a field names the OPERADOR record, whatever case, blanks, NULs or byte-order
// marks (UTF-8 or UTF-16, decoded as either code page) it came with, or with one of its
// letters lost, added or changed (a damaged line that another one ran into).
bool CampoOperador(QStringView Campo)
{
    // Most fields are short numbers or plain names: without the marks' characters, the
    // name is the field's characters but blanks and NULs, 7 to 9 of them.
    if (Campo.size() < 7)
        return false;
    qsizetype letras = 0;
    bool marcas = false;
    for (const QChar c : Campo) {
        if (c.isSpace() || c == QChar(0) || c == QChar(0xFEFF))
            continue;
        ++letras;
        const char16_t u = c.unicode();
        marcas = marcas || u == 0xEF || u == 0xBB || u == 0xBF || u == 0xFF || u == 0xFE;
    }
    if (letras < 7 || (!marcas && letras > 9))
        return false;
    QString nome;
    nome.reserve(Campo.size());
    for (const QChar c : Campo)
        if (!c.isSpace() && c != QChar(0) && c != QChar(0xFEFF))
            nome += c;
    for (const QLatin1StringView marca : {QLatin1StringView("\xEF\xBB\xBF"), QLatin1StringView("\xFF\xFE"),
                                          QLatin1StringView("\xFE\xFF")})
        while (nome.startsWith(marca))
            nome.remove(0, marca.size());
    return nome.size() >= 7 && nome.size() <= 9 && UmaEdicao(nome.toUpper(), u"OPERADOR");
}

// The text an SQL literal holds ('a''b' -> a'b); the field itself when it is none.
QString Conteudo(const QString& Campo)
{
    QVariant valor;
    if (DecodificaLiteral(Campo, valor) && !valor.isNull())
        return valor.toString();
    QString texto = Campo;
    if (texto.startsWith(u'\''))
        texto.remove(0, 1);
    if (texto.endsWith(u'\''))
        texto.chop(1);
    return texto;
}

bool Literal(const QString& Campo)
{
    QVariant valor;
    return DecodificaLiteral(Campo, valor);
}

// An id as a record brings it: a whole number, bare or quoted, or NULL.
bool Id(const QString& Campo)
{
    static const QRegularExpression id(QStringLiteral("^('-?[0-9]+'|-?[0-9]+|NULL)$"), QRegularExpression::CaseInsensitiveOption);
    return id.match(Campo).hasMatch();
}

}  // namespace

TArquivoCarga::TArquivoCarga(qint64 LimiteArquivo, qint64 LimiteLinha, const QStringList& Tipos)
    : FLimiteArquivo(LimiteArquivo), FLimiteLinha(LimiteLinha), FTipos(Tipos)
{
}

TArquivoCarga::~TArquivoCarga()
{
    if (!FSaida)
        return;
    try {
        Conclui();
    } catch (const std::exception& e) {
        qCWarning(lcArquivoCarga) << "cópia da carga:" << e.what();
    }
}

bool TArquivoCarga::Copia(const QString& Origem, const QString& Copia)
{
    FCopia = Copia;
    QFile origem;
    try {
        ArquivoCompartilhado::AbreLeitura(origem, Origem);
    } catch (const Exception& e) {
        FMotivo = e.Message();
        return false;
    }
    const auto grande = [&](qint64 Tamanho) {
        FMotivo = QStringLiteral("o arquivo %1 tem %2 bytes, mais que o limite de %3 bytes")
                      .arg(Origem)
                      .arg(Tamanho)
                      .arg(FLimiteArquivo);
        FGrande = true;
        return false;
    };
    if (origem.size() > FLimiteArquivo)
        return grande(origem.size());

    // (A link in the kept copy's place goes, never written through.)
    QFile::remove(Copia);
    // The working file holds what came, passwords too: mode 0600, and its name goes at
    // once, so that nothing of it is left behind whatever becomes of the process.
    auto trabalho = std::make_unique<QTemporaryFile>(Copia + QStringLiteral(".XXXXXX"));
    if (!trabalho->open()) {
        FMotivo = QStringLiteral("não foi possível criar a cópia de trabalho %1: %2").arg(Copia, trabalho->errorString());
        return false;
    }
    if (QFile nome(trabalho->fileName()); !nome.remove()) {
        FMotivo = QStringLiteral("não foi possível criar a cópia de trabalho %1: %2").arg(Copia, nome.errorString());
        return false;
    }
    trabalho->setAutoRemove(false);
    TContaLinhas conta(FLimiteLinha);
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = origem.read(bloco.data(), bloco.size());
        if (n < 0) {
            FMotivo = QStringLiteral("erro ao ler o arquivo %1: %2").arg(Origem, origem.errorString());
            return false;
        }
        if (n == 0)
            break;
        total += n;
        if (total > FLimiteArquivo)
            return grande(total);
        if (total == n) {
            FMotivo = RecusaDoFormato(Origem, QByteArrayView(bloco.constData(), n));
            if (!FMotivo.isEmpty())
                return false;
        }
        if (trabalho->write(bloco.constData(), n) != n) {
            FMotivo = QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(Copia, trabalho->errorString());
            return false;
        }
        conta.Acrescenta(QByteArrayView(bloco.constData(), n));
    }
    conta.Termina();
    if (!trabalho->flush() || !trabalho->seek(0)) {
        FMotivo = QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(Copia, trabalho->errorString());
        return false;
    }
    FLinhas = conta.Linhas();
    FUtf8 = conta.Utf8();

    FSaida = std::make_unique<QSaveFile>(Copia);
    if (!FSaida->open(QIODevice::WriteOnly) ||
        !FSaida->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        FMotivo = QStringLiteral("não foi possível criar a cópia de trabalho %1: %2").arg(Copia, FSaida->errorString());
        FSaida.reset();
        return false;
    }
    FLeitura = std::move(trabalho);
    FBuffer.resize(FLimiteLinha + 2);
    return true;
}

bool TArquivoCarga::LeLinhaBruta(QByteArray& Linha, QByteArray& FimDeLinha, bool& Longa)
{
    const qint64 n = FLeitura->readLine(FBuffer.data(), FBuffer.size());
    if (n <= 0)
        return false;
    Linha = QByteArray(FBuffer.constData(), n);
    // readLine stopped at the buffer's end, not at a line end: longer than the limit.
    Longa = n >= FBuffer.size() - 1 && !Linha.endsWith('\n');
    FimDeLinha.clear();
    if (!Longa) {
        const qsizetype fim = Linha.endsWith("\r\n") ? 2 : Linha.endsWith('\n') ? 1 : 0;
        FimDeLinha = Linha.right(fim);
        Linha.chop(fim);
    }
    return true;
}

void TArquivoCarga::Grava(const QByteArray& Bytes)
{
    if (FSaida && FSaida->write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(FCopia, FSaida->errorString()));
}

QByteArray TArquivoCarga::Codifica(const QString& Texto) const
{
    return FUtf8 ? Texto.toUtf8() : CodificaPagina(Texto, cpSistema);
}

void TArquivoCarga::GuardaPendente(bool Recusada)
{
    if (!FPendente)
        return;
    FPendente = false;
    if (Recusada) {
        Grava(FPendenteFim);
        return;
    }
    // The line as it came when nothing of it is to be blanked.
    const QString guardada = Guardavel(FPendenteLinha, FTipos);
    Grava(guardada == FPendenteLinha ? FPendenteBruta + FPendenteFim
                                     : FPendenteBruta.left(FPendenteMarcas) + Codifica(guardada) + FPendenteFim);
}

void TArquivoCarga::Recusada() { GuardaPendente(true); }

bool TArquivoCarga::Proxima(QString& Linha, int& Numero, bool& Longa)
{
    if (!FLeitura)
        return false;
    GuardaPendente(false);
    QByteArray bruta, fim;
    if (!LeLinhaBruta(bruta, fim, Longa))
        return false;
    Numero = ++FLidas;
    if (Longa) {
        // Only the beginning is kept: the rest is skipped up to the line end.
        bool resto = true;
        while (resto) {
            const qint64 n = FLeitura->readLine(FBuffer.data(), FBuffer.size());
            if (n <= 0)
                break;
            const QByteArrayView parte(FBuffer.constData(), n);
            resto = !parte.endsWith('\n');
            if (!resto)
                fim = parte.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        }
    }
    const qsizetype marcas = Marcas(bruta);
    const QByteArrayView texto = QByteArrayView(bruta).sliced(marcas);
    Linha = FUtf8 ? QString::fromUtf8(texto) : DecodificaPagina(texto.toByteArray(), cpSistema);
    // A line is text of the file's encoding, never taken in another: bytes that are no
    // UTF-8 in a UTF-8 file, or UTF-8 text in a Windows-1252 one, would be stored garbled.
    FTextoInvalido.clear();
    if (!Longa && TemAltos(texto)) {
        if (FUtf8 && !Utf8Valido(texto))
            FTextoInvalido = QStringLiteral("linha que não é texto UTF-8, a codificação do arquivo");
        else if (!FUtf8 && Utf8Valido(texto))
            FTextoInvalido = QStringLiteral("linha em UTF-8 num arquivo em Windows-1252");
    }
    // To the kept copy with the next line, or at the end, unless it is refused meanwhile.
    FPendente = true;
    FPendenteBruta = bruta;
    FPendenteMarcas = marcas;
    FPendenteFim = fim;
    FPendenteLinha = Linha;
    if (Longa)
        Linha.truncate(250);
    return true;
}

void TArquivoCarga::Conclui()
{
    if (!FSaida)
        return;
    QString linha;
    int numero = 0;
    bool longa = false;
    while (Proxima(linha, numero, longa)) {
    }
    GuardaPendente(false);
    FLeitura.reset();
    std::unique_ptr<QSaveFile> saida = std::move(FSaida);
    if (!ConfirmaGravacao(*saida))
        throw Exception(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(FCopia, saida->errorString()));
}

QString TArquivoCarga::Guardavel(const QString& Linha, const QStringList& Tipos, QStringList* Ocultos)
{
    if (!Linha.contains(u'|'))
        return Linha.isEmpty() ? Linha : QString();
    // The fields are looked at in place: most lines have none to blank.
    qsizetype operador = -1;
    qsizetype n = 0;
    for (const QStringView campo : QStringView(Linha).tokenize(u'|')) {
        if (CampoOperador(campo)) {
            operador = n;
            break;
        }
        ++n;
    }
    if (operador < 0)
        return Tipos.contains(QStringView(Linha).left(Linha.indexOf(u'|'))) ? Linha : QString();
    const QStringList campos = Linha.split(u'|');
    if (operador != 0 && !Tipos.contains(campos[0]))
        return QString();
    // OPERADOR|ID|ID_ECF_FUNCIONARIO|LOGIN|SENHA|
    const bool exato = operador == 0 && campos.size() == 6 && campos[5].isEmpty() && Id(campos[1]) && Id(campos[2]) &&
                       Literal(campos[3]);
    const qsizetype mantidos = operador + (exato ? 3 : 0);
    QStringList guardados = campos.mid(0, mantidos + 1);
    for (qsizetype i = mantidos + 1; i < campos.size(); ++i) {
        if (i == campos.size() - 1 && campos[i].isEmpty()) {
            guardados << QString();
            continue;
        }
        guardados << QStringLiteral("''");
        if (Ocultos && !campos[i].isEmpty())
            *Ocultos << campos[i] << Conteudo(campos[i]);
    }
    return guardados.join(u'|');
}

bool TArquivoCarga::PodeTerSenha(const QString& Linha, const QStringList& Tipos)
{
    const QStringList campos = Linha.split(u'|');
    return !Tipos.contains(campos[0]) || std::any_of(campos.begin(), campos.end(), CampoOperador);
}

QString TArquivoCarga::SemOcultos(const QString& Texto, const QString& Linha, const QStringList& Tipos)
{
    QStringList ocultos;
    Guardavel(Linha, Tipos, &ocultos);
    return SemTextos(Texto, ocultos);
}

QString TArquivoCarga::SemCampos(const QString& Texto, const QString& Linha)
{
    QStringList campos = Linha.split(u'|').mid(1);
    const qsizetype n = campos.size();
    for (qsizetype i = 0; i < n; ++i)
        campos << Conteudo(campos[i]);
    return SemTextos(Texto, campos);
}

QString TArquivoCarga::SemTextos(const QString& Texto, QStringList Ocultos)
{
    // The longest first, so that a part of one never leaves the rest of it behind.
    std::sort(Ocultos.begin(), Ocultos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A database quotes the values it names; a text of some length is taken wherever it
    // stands alone. (A short one alone would be the numbers of the reason itself.)
    QString texto = Texto;
    for (const QString& oculto : std::as_const(Ocultos)) {
        if (oculto.isEmpty())
            continue;
        const QString valor = QRegularExpression::escape(oculto);
        const QString padrao = oculto.size() >= 4 ? QStringLiteral("(?<![\\w])%1(?![\\w])|\"%1\"|'%1'").arg(valor)
                                                  : QStringLiteral("\"%1\"|'%1'").arg(valor);
        texto.replace(QRegularExpression(padrao, QRegularExpression::UseUnicodePropertiesOption), QStringLiteral("***"));
    }
    return texto;
}

QString TArquivoCarga::CampoInvalido(const QString& Registro)
{
    // A line of printable ASCII, as most are, has neither kind of character.
    if (std::all_of(Registro.cbegin(), Registro.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return QString();
    const QStringList campos = Registro.split(u'|');
    for (qsizetype i = 0; i < campos.size(); ++i) {
        for (char32_t c : campos[i].toUcs4()) {
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                return QStringLiteral("campo %1 com o caractere de controle 0x%2")
                    .arg(i + 1)
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(2, u'0'));
            if (!TemNaPagina(c, cpSistema))
                return QStringLiteral("campo %1 com o caractere U+%2, que o banco de dados não guarda")
                    .arg(i + 1)
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        }
    }
    return QString();
}
