#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <mutex>

// Format helpers shared by the electronic-document writers and services: state
// codes, text filtering and escaping for XML, the access key, checks of layout
// codes and the time-zone offset written after every date-time.

// --- States -----------------------------------------------------------------

// The abbreviation of an IBGE state code; "DF" for 90 and 91; empty for any other code.
QString CodigoParaUF(int Codigo);
// The IBGE code of an abbreviation (exact, upper case); 0 for "EX" and any other text.
int UFparaCodigo(const QString& UF);
// True for the 27 state codes and for 90 and 91.
bool ValidarCodigoUF(int Codigo);
// True for the 27 abbreviations and "EX".
bool ValidarUF(const QString& UF);

// --- Texts ------------------------------------------------------------------

// "yyyy-mm-ddThh:nn:ss", no time zone.
QString DateTimeTodh(const QDateTime& DataHora);
// Valor in decimal, '0' in front up to Tamanho; of a longer text its last Tamanho characters.
QString IntToStrZero(qint64 Valor, int Tamanho);
// The trimmed number; with Corrigir a number of one or two digits gets zeros in front up to three.
QString ExecutarAjusteTagNro(bool Corrigir, const QString& Nro);
// The text ready for an XML element, in this order: accents and other non-ASCII
// characters replaced (RetirarAcentos); the text taken in Windows-1252 and
// escaped ("&amp;", "&lt;", "&gt;", "&quot;", "&#39;"); runs of blanks made one
// (RetirarEspacos); CR LF, CR and LF made QuebraDeLinha (SubstituirQuebrasLinha);
// trimmed.
QString FiltrarTextoXML(bool RetirarEspacos, const QString& Texto, bool RetirarAcentos,
                        bool SubstituirQuebrasLinha, const QString& QuebraDeLinha);
// The text with "&", "<", ">", the double quote and the apostrophe written as
// "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;", nothing else changed: a value
// ready for an element or an attribute between double quotes.
QString EscaparTextoXML(const QString& Texto);
// The text with its XML entities decoded, each once, from left to right
// ("&amp;lt;" gives "&lt;"), then trimmed. Decodes "&amp;", "&lt;", "&gt;",
// "&quot;", "&#39;", "&apos;", the accented letters of Portuguese ("&aacute;",
// "&Ccedil;" ...) and numeric references ("&#xE9;", "&#233;"). Raises
// EConvertError for "&#x" followed by anything but hexadecimal digits.
QString DecodificarTextoXML(const QString& Texto);

// A when Condicao holds, else B.
inline QString IIf(bool Condicao, const QString& A, const QString& B) { return Condicao ? A : B; }
inline int IIf(bool Condicao, int A, int B) { return Condicao ? A : B; }
inline double IIf(bool Condicao, double A, double B) { return Condicao ? A : B; }

// --- Access key -------------------------------------------------------------
// Every routine takes the digits of the key alone, so "NFe" in front or blanks
// are accepted.

// The modulo-11 check digit of the first 43 digits in Digito (0 with fewer);
// true when the key holds exactly 43 digits.
bool GerarDigito(int& Digito, const QString& Chave);
// True for 44 digits with a right check digit, a valid state, a year-month and
// the issuer's CNPJ (digits 7-20) or, for series 920 to 969, CPF (digits 10-20).
bool ValidarChave(const QString& Chave);
// Digits 21-22 of a valid key, else empty.
QString ExtrairModeloChaveAcesso(const QString& Chave);
// Digits 1-2 (0 when not a number).
int ExtrairUFChaveAcesso(const QString& Chave);
// Digits 36-43, or 38-43 for model "59" (0 when not a number).
int ExtrairCodigoChaveAcesso(const QString& Chave);
// Digit 35; 0 for model "59" or when not a number.
int ExtrairTipoEmissaoChaveAcesso(const QString& Chave);
// The last digit. Raises EConvertError for a key without digits.
int ExtrairDigitoChaveAcesso(const QString& Chave);

// --- Codes of the layout ----------------------------------------------------

// Four digits whose last two are a month 01 to 12.
bool ValidarAAMM(const QString& AAMM);
// 1 for a listed country code, 0 for an unlisted one with a right check digit, -1 otherwise.
int ValidarCodigoPais(int CodigoPais);
// True for 9999999 (abroad) and for an IBGE municipality code.
bool ValidarMunicipio(int CodigoMunicipio);
// True for a listed service item code, written without its point (107 for 1.07).
bool ValidarCListServ(int CodigoServico);
// True for model 1, and also 2 from layout 4.00 on.
bool ValidarModeloRefNF(int Modelo, double Versao);
// True for a non-empty text of digits alone.
bool ValidarDigitos(const QString& Texto);
// True for a SUFRAMA registration whose ninth digit checks its first eight.
bool ValidarISUF(const QString& ISUF);

// The document validators as booleans.
bool CNPJValido(const QString& CNPJ);
bool CPFValido(const QString& CPF);
bool GTINValido(const QString& GTIN);
bool PrefixoGTINValido(const QString& GTIN);
bool IEValida(const QString& IE, const QString& UF);

// --- Time zone --------------------------------------------------------------

enum TTimeZoneModoDeteccao { tzSistema, tzPCN, tzManual };

// How the offset after a date-time is found: the computer's (tzSistema), the
// state table with its daylight-saving rule (tzPCN), or TimeZoneStr (tzManual).
// Reads and writes are synchronised: one setting is shared by every thread.
class TTimeZoneConf {
public:
    TTimeZoneConf() = default;
    TTimeZoneConf(const TTimeZoneConf&) = delete;
    TTimeZoneConf& operator=(const TTimeZoneConf&) = delete;

    TTimeZoneModoDeteccao ModoDeteccao() const;
    // Another mode than tzManual empties TimeZoneStr; entering tzManual with no
    // offset takes the computer's.
    void SetModoDeteccao(TTimeZoneModoDeteccao Valor);
    QString TimeZoneStr() const;
    // Outside tzManual the offset stays empty. In tzManual an empty text takes the
    // computer's offset; any other must be "+hh:mm" or "-hh:mm" with hours -11 to
    // +14 and minutes 0 to 59, else Exception is raised and the old value kept.
    void SetTimeZoneStr(const QString& Valor);
    // Copies mode and offset of Origem.
    void Assign(const TTimeZoneConf& Origem);

    // Mode and offset read together.
    void Le(TTimeZoneModoDeteccao& Modo, QString& Offset) const;

private:
    mutable std::mutex FTrava;
    TTimeZoneModoDeteccao FModoDeteccao = tzSistema;
    QString FTimeZoneStr;
};

// The one setting GetUTC reads, created on first use.
TTimeZoneConf& TimeZoneConf();

// The offset ("-03:00") for the state at DataHora, by the mode of TimeZoneConf().
QString GetUTC(const QString& UF, const QDateTime& DataHora);
// The computer's offset from UTC at the clock's current time, daylight saving included.
QString GetUTCSistema();
// True when DataHora lies in the daylight-saving season of a state that kept it.
bool IsHorarioDeVerao(const QString& UF, const QDateTime& DataHora);
// Easter Sunday of Ano.
QDate GetDataDaPascoa(int Ano);
