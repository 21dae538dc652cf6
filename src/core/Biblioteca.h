#pragma once

#include "Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <atomic>

// The program's shared helper routines: digests of the integrity columns,
// fixed-decimal texts, truncation and rounding, load-line fields, padding, ISO
// dates, the quick CPF/CNPJ tests, the text ciphers and the amount in words.
// Every routine keeps no state of its own and may run on any thread: numbers and
// dates are formatted and read in the Brazilian format given to each call, never
// through a process-wide setting.
namespace Biblioteca {

// Decimals of the fixed-decimal texts of quantities and of money values. The sale
// screen sets them from the terminal configuration when it starts.
extern std::atomic<int> gDecimaisQuantidade;  // 3
extern std::atomic<int> gDecimaisValor;       // 2

// --- Digests ---

// MD5 of the text taken as one byte per UTF-16 code unit, every code unit above
// 127 counting as '?': 32 lower-case hexadecimal digits (the HASH_TRIPA columns).
QString HashMd5Texto(const QString& Texto);
// MD5 of the file's bytes: 32 upper-case hexadecimal digits. The name goes through
// CaminhoLocal. Raises EFOpenError when the file cannot be opened.
QString HashMd5Arquivo(const QString& Arquivo);

// --- Numbers ---

// Value with exactly gDecimaisQuantidade (Tipo "Q") or gDecimaisValor (Tipo "V")
// decimals, decimal ',' and no thousands separator; an exact binary half is
// rounded away from zero (0.125 -> "0,13", 1.005 -> "1,00"). Any other Tipo gives
// FloatToStr of the value.
QString FormataQuantidadeValor(const QString& Tipo, double Valor);
// Valor cut to Casas decimals, towards zero, on its 15-digit decimal text
// (114.99999999999999 -> 115, 0.29 stays 0.29).
double TruncaCasas(int Casas, double Valor);
// Valor rounded to Casas decimals (exact binary half away from zero) for Casas 2
// to 6; unchanged for any other Casas.
double ArredondaCasas(int Casas, double Valor);
// Modo "L": the number text (empty: zero) as display text with three decimals,
// "1234,500"; raises EConvertError when it is not a number. Modo "G": storage
// text, '.' removed and ',' turned into '.' ("1.234,5" -> "1234.5"; empty: "0.00").
// Any other Modo: empty.
QString ConverteNumeroTexto(const QString& Modo, const QString& Texto);
// True when the text is a decimal 32-bit integer with an optional sign.
bool ValidaInteiro(const QString& Texto);
// Kept for the callers of the old process-wide format: every routine already uses
// the Brazilian format explicitly, so this changes nothing.
void ConfiguraFormatoBrasil();

// --- Texts ---

// The digits '0' to '9' of the text, in order.
QString ApenasDigitos(const QString& Texto);
// The text without '/', '-', '.', ')', '(', ',' and blanks.
QString RemoveSinais(const QString& Texto);
// The first field of a load line: the text before the first Separador, with every
// "[#]" turned into "|"; Linha loses the field and the separator's first character.
// Without a Separador in Linha the field is empty and Linha stays as it is.
QString SeparaCampo(const QString& Separador, QString& Linha);
// Texto filled on the left with Preenchimento, or cut to its first bytes, to exactly Largura bytes.
QByteArray PreencheEsquerda(const QByteArray& Texto, int Largura, char Preenchimento);
// Texto filled with '0' on the left to Largura (2 to 13); a text already that long,
// and any text for another Largura, comes back unchanged.
QString PreencheZeros(const QString& Texto, int Largura);
// Trimmed text for an SQL literal: Modo 0 as it stands, Modo 1 between apostrophes
// with inner apostrophes doubled ("NULL" for an empty text in both), Modo 2 as it
// stands or empty; any other Modo: empty. Statements bind their values; this only
// serves texts that travel as literals (load lines).
QString FormataValorSQL(const QString& Texto, int Modo);

// --- Dates ---

// "YYYY-MM-DD"; "0000-00-00" for the empty date (DataZero or earlier, or invalid).
QString DataParaIso(const QDate& Data);
// The date of "YYYY-MM-DD" (year, month, day from characters 1-4, 6-7, 9-10; the
// separators are not checked); DataZero for "" and "0000-00-00". Raises
// EConvertError when the text does not form a valid date.
QDate DataIsoParaData(const QString& Texto);
// Number of the last day of the date's month, "28" to "31".
QString UltimoDiaMes(const QDate& Data);
// "JANEIRO" ... "DEZEMBRO" ("JAN" ... "DEZ" abbreviated); empty outside 1 to 12.
QString NomeMes(int Mes, bool Abreviado = false);

// --- Documents ---

// True when the text, without '.', '-' and '/', is exactly 11 (CPF) or 14 (CNPJ)
// digits whose last two are its check digits. Repeated digits pass. Never raises.
bool ValidaCPF(const QString& CPF);
bool ValidaCNPJ(const QString& CNPJ);

// --- Ciphers ---

// Key, alphabets and password constants of the text ciphers. Only data enciphered
// with the same values can be read back.
struct TConfiguracaoCifra {
    QString Chave;      // key of CifraTexto (94 characters)
    QString Alfabeto1;  // capitals, blank, punctuation (38)
    QString Alfabeto2;  // its partner: accented capitals and symbols (39)
    QString Alfabeto3;  // small letters and digits (36)
    QString Alfabeto4;  // its partner: accented small letters and symbols (36)
    int SenhaDeslocamento = 0;  // added to every code below the limit
    int SenhaLimite = 0;
    int SenhaSubstituto = 0;    // code of every character at or above the limit
};

// The values fixed in the program.
TConfiguracaoCifra ConfiguracaoCifraPadrao();
// The values of [CIFRA] CHAVE, ALFABETO1 to ALFABETO4 and [SENHA] DESLOCAMENTO,
// LIMITE, SUBSTITUTO of the INI file, each missing, empty or unusable one taken from
// ConfiguracaoCifraPadrao. (INI values lose blanks at their ends.)
TConfiguracaoCifra LeConfiguracaoCifra(const QString& ArquivoIni);
// The values of Conexao.ini beside the executable, read at the first call.
const TConfiguracaoCifra& ConfiguracaoCifra();

// Acao "C": a random first byte, then each character added to the previous byte
// modulo 255 and XORed with the next key character, all as upper-case hexadecimal
// pairs (2 + 2n digits). Acao "D": the text back (codes 1 to 255; 0 comes back as
// 255). Empty for an empty text, any other Acao, or a text that does not decipher.
QString CifraTexto(const QString& Acao, const QString& Texto);
QString CifraTexto(const QString& Acao, const QString& Texto, const TConfiguracaoCifra& Configuracao);
// The trimmed text with each character swapped for its partner in the alphabets
// (1 <-> 2, 3 <-> 4); characters of no alphabet are dropped. Its own inverse.
QString EmbaralhaTexto(const QString& Texto);
QString EmbaralhaTexto(const QString& Texto, const TConfiguracaoCifra& Configuracao);
// The stored form of a password: codes below the limit raised by the offset, the
// others replaced by the substitute code.
QString CodificaSenha(const QString& Senha);
QString CodificaSenha(const QString& Senha, const TConfiguracaoCifra& Configuracao);

// --- Amount in words ---

// The amount (zero or positive) in Portuguese words, cents cut to two decimals:
// 1250.10 -> "mil duzentos e cinquenta reais e dez centavos"; 0 -> "".
// Raises EConvertError for a negative amount.
QString ValorPorExtenso(Currency Valor);

}  // namespace Biblioteca
