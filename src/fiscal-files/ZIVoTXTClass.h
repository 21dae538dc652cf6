#pragma once

#include "Currency.h"
#include "Exception.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <variant>

class QVariant;

// Failure of a text-file writer: no file name, a field value that is not a number.
class EZIVoTXTClassErro : public Exception {
public:
    using Exception::Exception;
};

// Receives the message of a failed content check.
using TErrorEvent = std::function<void(const QString& MsnError)>;

// A field value that may be absent: empty (Null), a number, or a text (which VLFill
// refuses as no number and VDFill reads as one).
using Variant = std::variant<std::monostate, qint64, double, Currency, QString>;

// Whole numbers of the integer LFill (not bool, not characters).
template <class T>
concept NumeroInteiro = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                        !std::same_as<T, char32_t>;

// Base of the writers of legal text files whose lines are built field by field: the
// PAF-ECF record writers (fixed width, empty delimiter) and the SPED Fiscal and Ato
// COTEPE 35/05 writers (every field led by Delimitador "|", one more at the line's end).
//
// Every fill routine answers Delimitador followed by the formatted value; Delimitador
// alone is an empty field. Numbers use ',' as decimal separator whatever the machine's
// locale; dates are formatted by FormatDateTime masks ("yyyymmdd", "hhmmss"...). A date
// is 0 (no date) when it is invalid or 30/12/1899 00:00.
//
// Lines are buffered in Conteudo and appended to the file NomeArquivo by WriteBuffer,
// in Windows-1252 one byte per character (what the page lacks as its plain letter or a
// blank, control characters as blanks: CodificaLarguraFixa), each followed by CR LF,
// with no byte-order mark. Only the buffer is written at a time, so a file of any size
// costs the memory of the buffer and a time that grows with its lines; the file is
// synced to disk once, at its end.
class TZIVoTXTClass {
public:
    TZIVoTXTClass() = default;
    virtual ~TZIVoTXTClass() = default;
    TZIVoTXTClass(const TZIVoTXTClass&) = delete;
    TZIVoTXTClass& operator=(const TZIVoTXTClass&) = delete;

    // Full name of the output file.
    QString NomeArquivo() const { return FNomeArquivo; }
    void SetNomeArquivo(const QString& Valor) { FNomeArquivo = Valor; }
    // Buffered lines after which Add writes the buffer to the file; 0 (also for a
    // negative value): never.
    int LinhasBuffer() const { return FLinhasBuffer; }
    void SetLinhasBuffer(int Valor) { FLinhasBuffer = Valor > 0 ? Valor : 0; }
    // Put in front of every field and, on request, at the end of a line.
    QString Delimitador() const { return FDelimitador; }
    void SetDelimitador(const QString& Valor) { FDelimitador = Valor; }
    // Trims every line that Add takes and the results of RFill and of the text LFill.
    bool TrimString() const { return FTrimString; }
    void SetTrimString(bool Valor) { FTrimString = Valor; }
    // Default mask of the number LFill ("" or "#": implied decimals).
    QString CurMascara() const { return FCurMascara; }
    void SetCurMascara(const QString& Valor) { FCurMascara = Valor; }
    // The line buffer.
    QStringList& Conteudo() { return FConteudo; }
    const QStringList& Conteudo() const { return FConteudo; }

    // Receives the messages of failed checks.
    TErrorEvent OnError;

    // Appends a line (trimmed when TrimString), Delimitador at its end when AddDelimiter;
    // answers its index, or -1 for an empty line, which is not added. Writes the buffer
    // when LinhasBuffer > 0 and the buffer holds that many lines.
    int Add(const QString& AString, bool AddDelimiter = true);
    // Appends the buffered lines to NomeArquivo (creating it when missing); empties the
    // buffer only when LinhasBuffer > 0. Raises EZIVoTXTClassErro without a name,
    // EFOpenError when the file cannot be opened and Exception when it cannot be written
    // (the file then holds what it held before). Does not sync.
    void WriteBuffer();
    // WriteBuffer, then Sincroniza: the last write of a file.
    void SaveToFile();
    // Syncs NomeArquivo and its folder to disk; raises Exception when it cannot.
    void Sincroniza() const;
    // The end of a file written under a temporary name: Parcial synced and renamed over
    // Final in one step, and the folder synced, so Final is either the old file or the
    // whole new one. Raises Exception when a step fails.
    static void ConcluiArquivo(const QString& Parcial, const QString& Final);
    // The temporary name of a file written in parts under ConcluiArquivo.
    static QString NomeParcial(const QString& Final) { return Final + QStringLiteral(".parcial"); }
    // Replaces the buffer by the lines of NomeArquivo (UTF-8 or UTF-16 by its byte-order
    // mark, else Windows-1252; CR LF, LF or CR end a line). Raises EFOpenError when the
    // file cannot be read.
    void LoadFromFile();
    // Empties the buffer and deletes NomeArquivo when it exists.
    void Reset();

    // When Condicao is false, hands Msg (with Fmt put in by Format: "%s", "%d"...) to OnError.
    void Check(bool Condicao, const QString& Msg);
    void Check(bool Condicao, const QString& Msg, const QList<QVariant>& Fmt);

    // Text, left-aligned: cut to its first Size characters or filled with Caracter up
    // to Size (Size 0: as it is); with Caracter '?' every blank becomes '?'.
    QString RFill(const QString& Value, int Size = 0, QChar Caracter = u' ');
    // Text, right-aligned: cut to its first Size characters or filled on the left with
    // Caracter up to Size; Nulo and an empty value: the empty field.
    QString LFill(const QString& Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0');
    // Number: with a mask (Mascara, else CurMascara) other than "" and "#", the value
    // rounded to four decimals and formatted by it, whatever Size; otherwise the value
    // rounded to Decimal decimals with its comma removed ("12,30" -> "1230", "-0,50" ->
    // "-050"), as the text LFill with Size and Caracter. Nulo: 0, or a value that rounds
    // to 0, is the empty field. (Whole numbers take the integer LFill: a third argument
    // there must be the bool Nulo, so LFill(5, 8, 2) does not compile.)
    template <std::floating_point F>
    QString LFill(F Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString& Mascara = QString())
    {
        return LFillNumero(double(Value), Size, Decimal, Nulo, Caracter, Mascara);
    }
    // The same for an amount, exactly.
    QString LFill(Currency Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString& Mascara = QString());
    // Integer: its digits (a '-' first) as the text LFill, so -123 in 7 is "000-123";
    // Nulo and 0: the empty field.
    template <NumeroInteiro I, class B = bool>
        requires std::same_as<B, bool>
    QString LFill(I Value, int Size, B Nulo = false, QChar Caracter = u'0')
    {
        return LFillInteiro(qint64(Value), Size, Nulo, Caracter);
    }
    // Date and time by Mask; Nulo and no date: the empty field (no date without Nulo
    // is 30/12/1899). Never cut, filled or trimmed.
    QString LFill(const QDateTime& Value, const QString& Mask = QStringLiteral("ddmmyyyy"), bool Nulo = false);
    // Number with exactly Decimal decimals and its comma ("1234,50"); Nulo and 0: the
    // empty field. Never filled or trimmed.
    QString DFill(double Value, int Decimal = 2, bool Nulo = false);
    QString DFill(Currency Value, int Decimal = 2, bool Nulo = false);
    // DFill of a Variant: empty gives the empty field, a text is read as a number
    // (EConvertError when it is none).
    QString VDFill(const Variant& Value, int Decimal = 2);
    // The number LFill of a Variant: empty gives the empty field, a text raises
    // EZIVoTXTClassErro.
    QString VLFill(const Variant& Value, int Size, int Decimal = 2, QChar Caracter = u'0',
                   const QString& Mascara = QString());

    // True when Valor is no date (invalid, or 30/12/1899 00:00).
    static bool DataNula(const QDateTime& Valor);

private:
    QString LFillNumero(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString& Mascara);
    QString LFillInteiro(qint64 Value, int Size, bool Nulo, QChar Caracter);
    // Delimitador + Texto, trimmed when TrimString.
    QString Campo(const QString& Texto) const;
    // The implied-decimal digits of a number text with Decimal decimals.
    QString SemVirgula(QString Texto, int Decimal) const;
    QString NumeroComoTexto(const QString& Digitos, int Size, bool Nulo, QChar Caracter);

    QString FNomeArquivo;
    int FLinhasBuffer = 0;
    QString FDelimitador;
    bool FTrimString = false;
    QString FCurMascara;
    QStringList FConteudo;
};
