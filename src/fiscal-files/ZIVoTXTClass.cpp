/*
 * Turns values into the fields of delimited or fixed-width text lines and moves such lines between
 * a memory buffer and a file. The fill routines only return text: the caller joins their results
 * into a line and hands it to Add, which may trigger WriteBuffer. Delimiter, trimming and default
 * mask are read at each call, so they must be set before the first field is built. Writing needs
 * the file name and goes after existing content, so a fresh file calls for Reset first. Lines
 * still buffered at the end reach the disk through SaveToFile.
 */
#include "ZIVoTXTClass.h"

#include "ArquivoSeguro.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QFile>
#include <QStringDecoder>
#include <QVariant>

#include <cstdio>

int TZIVoTXTClass::Add(const QString& AString, bool AddDelimiter)
{
    QString linha = FTrimString ? Trim(AString) : AString;
    // Tested before the delimiter goes on, otherwise an empty line would become a line holding
    // just the delimiter.
    if (linha.isEmpty())
        return -1;
    if (AddDelimiter)
        linha += FDelimitador;
    FConteudo.append(linha);
    // Taken before WriteBuffer can empty the buffer. With LinhasBuffer 3, the third Add answers 2
    // and leaves an empty buffer, so the next one answers 0.
    const int indice = int(FConteudo.size()) - 1;
    if (FLinhasBuffer > 0 && FConteudo.size() >= FLinhasBuffer)
        WriteBuffer();
    return indice;
}

void TZIVoTXTClass::WriteBuffer()
{
    if (FNomeArquivo.isEmpty())
        throw EZIVoTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
    QByteArray bytes;
    // Two extra bytes per line for CR LF; the sum lets the bytes be assembled without repeated
    // reallocation.
    qsizetype tamanho = 0;
    for (const QString& linha : std::as_const(FConteudo))
        tamanho += linha.size() + 2;
    bytes.reserve(tamanho);
    for (const QString& linha : std::as_const(FConteudo)) {
        bytes += CodificaLarguraFixa(linha, cpSistema);
        bytes += "\r\n";
    }
    // Only the buffer goes after what the file holds: the time of a file written in
    // many parts grows with its lines and the memory stays that of the buffer. A write
    // that fails half-way is cut off again, so the file keeps the lines it had and no
    // part of a line. Syncing is left to the end of the file (Sincroniza, ConcluiArquivo).
    QFile arquivo(FNomeArquivo);
    // Unbuffered makes write report what the system really took, which the count below depends on.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\" para gravação: %2")
                            .arg(FNomeArquivo, arquivo.errorString()));
    const qint64 antes = arquivo.size();
    qint64 gravados = 0;
    while (gravados < bytes.size()) {
        const qint64 n = arquivo.write(bytes.constData() + gravados, bytes.size() - gravados);
        // Zero is treated like an error, since a write that makes no progress would loop forever.
        if (n <= 0)
            break;
        gravados += n;
    }
    if (gravados != bytes.size()) {
        // Read before resize, which may replace the error text of the failed write.
        const QString erro = arquivo.errorString();
        arquivo.resize(antes);
        throw Exception(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(FNomeArquivo, erro));
    }
    arquivo.close();
    // Reached only after a complete write, so a failure keeps the lines in memory. With
    // LinhasBuffer 0 they stay even on success, and a second call appends them again.
    if (FLinhasBuffer > 0)
        FConteudo.clear();
}

void TZIVoTXTClass::SaveToFile()
{
    WriteBuffer();
    Sincroniza();
}

void TZIVoTXTClass::Sincroniza() const
{
    if (!SincronizaArquivo(FNomeArquivo) || !SincronizaPasta(FNomeArquivo))
        throw Exception(QStringLiteral("Erro ao gravar o arquivo \"%1\" no disco").arg(FNomeArquivo));
}

void TZIVoTXTClass::ConcluiArquivo(const QString& Parcial, const QString& Final)
{
    // The order matters: the content is synced before the rename, so Final never names data that
    // is not yet on disk. A failed step skips the later ones; if only the folder sync fails, Final
    // is already the new file.
    if (!SincronizaArquivo(Parcial) ||
        std::rename(QFile::encodeName(Parcial).constData(), QFile::encodeName(Final).constData()) != 0 ||
        !SincronizaPasta(Final))
        throw Exception(QStringLiteral("Erro ao gravar o arquivo \"%1\"").arg(Final));
}

void TZIVoTXTClass::LoadFromFile()
{
    if (FNomeArquivo.isEmpty())
        throw EZIVoTXTClassErro(QStringLiteral("\"Nome do Arquivo\" não especificado"));
    QFile arquivo(FNomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(FNomeArquivo, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    QString texto;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decodificador(*bom);
        texto = decodificador.decode(bytes);
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
    } else {
        texto = DecodificaPagina(bytes, cpSistema);
    }
    // Lines end in CR LF, LF or CR; a break at the very end opens no line.
    QStringList linhas;
    qsizetype inicio = 0;
    // "A\r\nB\n\nC" gives "A", "B", "" and "C": blank lines are kept here, although Add refuses
    // them.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\r' && texto[i] != u'\n')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio));
    FConteudo = linhas;
}

void TZIVoTXTClass::Reset()
{
    // Happens before the deletion, so the buffer is lost even when the file cannot be removed.
    FConteudo.clear();
    if (!FNomeArquivo.isEmpty() && QFile::exists(FNomeArquivo) && !QFile::remove(FNomeArquivo))
        throw Exception(QStringLiteral("Não foi possível apagar o arquivo \"%1\"").arg(FNomeArquivo));
}

void TZIVoTXTClass::Check(bool Condicao, const QString& Msg)
{
    // Without a handler the message is dropped; in either case the caller carries on after a
    // failed check.
    if (!Condicao && OnError)
        OnError(Msg);
}

void TZIVoTXTClass::Check(bool Condicao, const QString& Msg, const QList<QVariant>& Fmt)
{
    if (!Condicao)
        Check(false, Format(Msg, Fmt));
}

QString TZIVoTXTClass::Campo(const QString& Texto) const
{
    // The delimiter goes on before trimming, so a "|" shields leading blanks: " AB " becomes "|
    // AB". With an empty delimiter both ends are trimmed, padding blanks included.
    const QString r = FDelimitador + Texto;
    return FTrimString ? Trim(r) : r;
}

QString TZIVoTXTClass::RFill(const QString& Value, int Size, QChar Caracter)
{
    // Cut to its first Size characters, or filled up to Size.
    QString r = Size > 0 ? AlinhaEsquerda(Value, Size, Caracter) : Value;
    if (Caracter == u'?')
        r.replace(u' ', u'?');
    return Campo(r);
}

QString TZIVoTXTClass::LFill(const QString& Value, int Size, bool Nulo, QChar Caracter)
{
    if (Nulo && Value.isEmpty())
        return FDelimitador;
    // Cut to its first Size characters (digits too), or filled on the left up to Size.
    return Campo(Size > 0 ? AlinhaDireita(Value, Size, Caracter) : Value);
}

QString TZIVoTXTClass::LFillInteiro(qint64 Value, int Size, bool Nulo, QChar Caracter)
{
    // Zero is tested on the number because its text "0" is not empty and would pass the text
    // LFill's own test.
    if (Nulo && Value == 0)
        return FDelimitador;
    return LFill(QString::number(Value), Size, false, Caracter);
}

QString TZIVoTXTClass::SemVirgula(QString Texto, int Decimal) const
{
    // The comma is the character at position (length - Decimal), counted from 1.
    if (Decimal > 0 && Texto.size() > Decimal)
        Texto.remove(Texto.size() - Decimal - 1, 1);
    return Texto;
}

namespace {
QString MascaraDecimais(int Decimal)
{
    // The few decimal counts the files use, made once.
    static const QList<QString> feitas = [] {
        QList<QString> m;
        for (int d = 0; d <= 8; ++d)
            m << (d > 0 ? QStringLiteral("0.") + QString(d, u'0') : QStringLiteral("0"));
        return m;
    }();
    if (Decimal >= 0 && Decimal < feitas.size())
        return feitas[Decimal];
    return Decimal > 0 ? QStringLiteral("0.") + QString(Decimal, u'0') : QStringLiteral("0");
}
}  // namespace

QString TZIVoTXTClass::NumeroComoTexto(const QString& Digitos, int Size, bool Nulo, QChar Caracter)
{
    // Going through an integer catches values that round to zero: 0.004 gives "000", hence the
    // empty field. It also drops leading zeros: "-050" in 6 becomes "000-50", against "00-050"
    // without Nulo.
    if (Nulo)
        return LFillInteiro(StrToInt64(Digitos), Size, true, Caracter);
    return LFill(Digitos, Size, false, Caracter);
}

QString TZIVoTXTClass::LFillNumero(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString& Mascara)
{
    // Passing "#" as Mascara forces implied decimals even when CurMascara holds a real mask.
    const QString mascara = Mascara.isEmpty() ? FCurMascara : Mascara;
    if (Nulo && Value == 0)
        return FDelimitador;
    if (!mascara.isEmpty() && mascara != u'#')
        return FDelimitador + FormatCurr(mascara, Currency::FromDouble(Value));
    return NumeroComoTexto(SemVirgula(FormatFloat(MascaraDecimais(Decimal), Value), Decimal), Size, Nulo, Caracter);
}

// Follows the same path as LFillNumero but never turns the amount into a double.
QString TZIVoTXTClass::LFill(Currency Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString& Mascara)
{
    const QString mascara = Mascara.isEmpty() ? FCurMascara : Mascara;
    if (Nulo && Value == Currency())
        return FDelimitador;
    if (!mascara.isEmpty() && mascara != u'#')
        return FDelimitador + FormatCurr(mascara, Value);
    return NumeroComoTexto(SemVirgula(FormatCurr(MascaraDecimais(Decimal), Value), Decimal), Size, Nulo, Caracter);
}

bool TZIVoTXTClass::DataNula(const QDateTime& Valor)
{
    // Only midnight of that day counts as no date; 30/12/1899 08:15 is a time and gets formatted.
    return !Valor.isValid() || (Valor.date() == DataZero && Valor.time() == QTime(0, 0));
}

QString TZIVoTXTClass::LFill(const QDateTime& Value, const QString& Mask, bool Nulo)
{
    if (Nulo && DataNula(Value))
        return FDelimitador;
    return FDelimitador + FormatDateTime(Mask, Value);
}

QString TZIVoTXTClass::DFill(double Value, int Decimal, bool Nulo)
{
    // Compares the unrounded value, so 0.001 with 2 decimals still yields "0,00", unlike the
    // implied-decimal LFill.
    if (Nulo && Value == 0)
        return FDelimitador;
    return FDelimitador + FormatFloat(MascaraDecimais(Decimal), Value);
}

QString TZIVoTXTClass::DFill(Currency Value, int Decimal, bool Nulo)
{
    if (Nulo && Value == Currency())
        return FDelimitador;
    return FDelimitador + FormatCurr(MascaraDecimais(Decimal), Value);
}

namespace {
// Escreve of the number in a Variant that is not empty: an amount as it stands, any other
// number as a double; a text is read as a number when LeTexto, else refused.
template <class F>
QString ComNumero(const Variant& Valor, bool LeTexto, F&& Escreve)
{
    if (const Currency* valor = std::get_if<Currency>(&Valor))
        return Escreve(*valor);
    // A double holds whole numbers exactly only up to 2^53; larger ones may lose their last
    // digits.
    if (const qint64* inteiro = std::get_if<qint64>(&Valor))
        return Escreve(double(*inteiro));
    if (const double* numero = std::get_if<double>(&Valor))
        return Escreve(*numero);
    if (!LeTexto)
        throw EZIVoTXTClassErro(QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    // Callers must have handled the empty Variant already, as std::get throws when no text is
    // held.
    return Escreve(StrToFloat(std::get<QString>(Valor)));
}
}  // namespace

QString TZIVoTXTClass::VDFill(const Variant& Value, int Decimal)
{
    if (std::holds_alternative<std::monostate>(Value))
        return FDelimitador;
    // The generic lambda lets the number's type pick the double or the Currency DFill. Nulo is
    // false, so a 0 is written as "0,00" and only an absent value leaves the field empty.
    return ComNumero(Value, true, [&](auto Numero) { return DFill(Numero, Decimal, false); });
}

QString TZIVoTXTClass::VLFill(const Variant& Value, int Size, int Decimal, QChar Caracter, const QString& Mascara)
{
    if (std::holds_alternative<std::monostate>(Value))
        return FDelimitador;
    // Integers arrive as doubles and so gain implied decimals: without a mask, 5 in 8 with 2
    // decimals gives "00000500", where the integer LFill gives "00000005".
    return ComNumero(Value, false, [&](auto Numero) { return LFill(Numero, Size, Decimal, false, Caracter, Mascara); });
}
