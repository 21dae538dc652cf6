/*
 * Gathers small conversions used across the program: MD5 digests, number and date texts, field
 * splitting, SQL literals, document check digits, reversible text ciphers and amounts in words.
 * The functions work on their arguments and mostly rest on helpers local to the namespace. What
 * they share is the two decimal counts, the MD5 algorithm and the cipher configuration, which is
 * read from Conexao.ini at the first use and then kept, so a later edit of that file counts from
 * the next start. Bad input gives an empty result in some functions and an exception in others, so
 * check the one you call.
 */
#include "Biblioteca.h"

#include "Caminhos.h"
#include "Exception.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Textos.h"
#include "ZIVoValidador.h"

#include <QFile>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace Biblioteca {

// The decimals FormataQuantidadeValor shows for quantities ("Q") and values ("V"); atomic, so one
// thread may change them while another formats.
std::atomic<int> gDecimaisQuantidade{3};
std::atomic<int> gDecimaisValor{2};

// --- Digests ---

namespace {
// MD5 fetched from the provider once: the plain EVP_md5() makes every digest look the
// algorithm up again, which costs more than hashing a short text.
const EVP_MD* Md5()
{
    // Set up once, even with several threads calling, and kept for the life of the process;
    // EVP_md5() steps in when the fetch gives null.
    static const EVP_MD* md = [] {
        const EVP_MD* m = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return m ? m : EVP_md5();
    }();
    return md;
}
}  // namespace

QString HashMd5Texto(const QString& Texto)
{
    QByteArray bytes(Texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const char16_t u = Texto.at(i).unicode();
        bytes[i] = u < 128 ? char(u) : '?';
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), md, &tamanho, Md5(), nullptr) != 1)
        throw Exception(QStringLiteral("Falha ao calcular o MD5"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(tamanho)).toHex());
}

QString HashMd5Arquivo(const QString& Arquivo)
{
    QFile f(CaminhoLocal(Arquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(Arquivo, f.errorString()));
    // Owned by a unique_ptr, so the context is freed also when a read error throws below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Md5(), nullptr) != 1)
        throw Exception(QStringLiteral("Falha ao calcular o MD5"));
    // Read in blocks of 64 KiB, so the size of the file does not decide the memory used.
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = f.read(bloco.data(), bloco.size());
        // A negative count is an error and zero is the end; taken together, a broken read would
        // yield the digest of half a file.
        if (lidos < 0)
            throw Exception(QStringLiteral("Falha ao ler o arquivo \"%1\": %2").arg(Arquivo, f.errorString()));
        if (lidos == 0)
            break;
        EVP_DigestUpdate(ctx.get(), bloco.constData(), size_t(lidos));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &tamanho);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(tamanho)).toHex().toUpper());
}

// --- Numbers ---

namespace {
// Mask of a fixed number of decimals: "0", "0.0", "0.00" ...
QString MascaraDecimais(int Casas)
{
    return Casas > 0 ? QStringLiteral("0.") + QString(Casas, u'0') : QStringLiteral("0");
}
}  // namespace

QString FormataQuantidadeValor(const QString& Tipo, double Valor)
{
    // Stays empty for a Tipo other than "Q" and "V", so FormatFloat then gets no number of
    // decimals from here.
    QString mascara;
    if (Tipo == u"Q")
        mascara = MascaraDecimais(gDecimaisQuantidade);
    else if (Tipo == u"V")
        mascara = MascaraDecimais(gDecimaisValor);
    return FormatFloat(mascara, Valor).remove(u'.');
}

double TruncaCasas(int Casas, double Valor)
{
    return TruncaDecimais(Valor, Casas);
}

double ArredondaCasas(int Casas, double Valor)
{
    // Outside 2 to 6 decimals the value comes back unrounded, so a call with 0 or 1 changes
    // nothing.
    if (Casas < 2 || Casas > 6)
        return Valor;
    return ArredondaBinario(Valor, Casas, raMeioAcima);
}

// "L" writes a number with three decimals, taking an empty text as zero; "G" turns a text with
// decimal comma into one with decimal point, without checking that it is a number. Another Modo
// gives an empty text.
QString ConverteNumeroTexto(const QString& Modo, const QString& Texto)
{
    if (Modo == u"L")
        return FormatFloat(QStringLiteral("0.000"), StrToFloat(Texto.isEmpty() ? QStringLiteral("0,00") : Texto));
    if (Modo == u"G") {
        if (Texto.isEmpty())
            return QStringLiteral("0.00");
        QString t = Texto;
        // The thousands dots must go before the comma becomes a dot: "1.234,56" passes through
        // "1234,56" to "1234.56". A text that already has a decimal point loses it, "12.50"
        // becoming "1250".
        return t.remove(u'.').replace(u',', u'.');
    }
    return QString();
}

bool ValidaInteiro(const QString& Texto)
{
    // StrToInt itself decides what an integer is, so this test and the later conversion agree.
    try {
        StrToInt(Texto);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

void ConfiguraFormatoBrasil()
{
}

// --- Texts ---

QString ApenasDigitos(const QString& Texto)
{
    return SoNumeros(Texto);
}

// Drops the listed signs, the comma and the blank and keeps the rest, letters included: "12.A-3"
// gives "12A3".
QString RemoveSinais(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (const QChar c : Texto)
        if (!QStringView(u"/-.)(, ").contains(c))
            r += c;
    return r;
}

// Takes the first field off Linha, which is changed in place, so repeated calls walk through a
// record: "a[#]b|c" with "|" returns "a|b" and leaves "c". Without a separator the result is empty
// and Linha stays whole, so a last field with no separator after it has to be read from Linha
// itself.
QString SeparaCampo(const QString& Separador, QString& Linha)
{
    const qsizetype p = Separador.isEmpty() ? -1 : Linha.indexOf(Separador);
    if (p < 0)
        return QString();
    QString campo = Linha.left(p);
    campo.replace(QStringLiteral("[#]"), QStringLiteral("|"));
    // Drops the field and one character more, so Separador is expected to be a single character.
    Linha.remove(0, p + 1);
    return campo;
}

// Gives exactly Largura bytes: "7" in width 3 with '0' is "007", while "12345" is cut on the right
// to "123". It counts bytes, not characters.
QByteArray PreencheEsquerda(const QByteArray& Texto, int Largura, char Preenchimento)
{
    if (Largura <= 0)
        return QByteArray();
    if (Texto.size() >= Largura)
        return Texto.left(Largura);
    return QByteArray(Largura - Texto.size(), Preenchimento) + Texto;
}

QString PreencheZeros(const QString& Texto, int Largura)
{
    // Unlike PreencheEsquerda, this does not cut: a text already wide enough, or a width outside 2
    // to 13, returns the text as it came.
    if (Largura < 2 || Largura > 13 || Texto.size() >= Largura)
        return Texto;
    return ZerosEsquerda(Texto, Largura);
}

// Modo 0 gives the bare text and Modo 1 a quoted literal, both with NULL for a blank text; Modo 2
// gives the trimmed text even when empty. Modo 1 is the one that quotes and escapes.
QString FormataValorSQL(const QString& Texto, int Modo)
{
    const QString t = Trim(Texto);
    switch (Modo) {
    case 0:
        return t.isEmpty() ? QStringLiteral("NULL") : t;
    case 1:
        if (t.isEmpty())
            return QStringLiteral("NULL");
        // An inner quote is doubled so that it does not end the literal: D'Ouro becomes 'D''Ouro'.
        return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'';
    case 2:
        return t;
    default:
        return QString();
    }
}

// --- Dates ---

QString DataParaIso(const QDate& Data)
{
    // DataZero stands for "no date", so it and whatever lies before it are written as the zero
    // date, which DataIsoParaData reads back as DataZero.
    if (!Data.isValid() || Data <= DataZero)
        return QStringLiteral("0000-00-00");
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Data);
}

QDate DataIsoParaData(const QString& Texto)
{
    if (Texto.isEmpty() || Texto == u"0000-00-00")
        return DataZero;
    // Read by position: year at 0, month at 5, day at 8. The separators are not checked and what
    // follows the day, such as a time, is ignored.
    const QDate data(StrToInt(Texto.mid(0, 4)), StrToInt(Texto.mid(5, 2)), StrToInt(Texto.mid(8, 2)));
    // Three good numbers may still be no date: "2023-02-30" ends here with an EConvertError.
    if (!data.isValid())
        throw EConvertError(QStringLiteral("Data inválida: \"%1\"").arg(Texto));
    return data;
}

QString UltimoDiaMes(const QDate& Data)
{
    // An invalid QDate has zero days in its month, so DataZero takes its place.
    return QString::number((Data.isValid() ? Data : DataZero).daysInMonth());
}

QString NomeMes(int Mes, bool Abreviado)
{
    static const char16_t* const Nomes[12] = {u"JANEIRO", u"FEVEREIRO", u"MARÇO",    u"ABRIL",
                                              u"MAIO",    u"JUNHO",     u"JULHO",    u"AGOSTO",
                                              u"SETEMBRO", u"OUTUBRO",  u"NOVEMBRO", u"DEZEMBRO"};
    if (Mes < 1 || Mes > 12)
        return QString();
    const QString nome = QString::fromUtf16(Nomes[Mes - 1]);
    // The short name is the first three letters: month 3 gives "MAR".
    return Abreviado ? nome.left(3) : nome;
}

// --- Documents ---

namespace {
// The digits of Documento without '.', '-' and '/'; empty unless exactly Tamanho digits remain.
QString DigitosDocumento(const QString& Documento, qsizetype Tamanho)
{
    QString digitos;
    for (const QChar c : Documento) {
        if (c == u'.' || c == u'-' || c == u'/')
            continue;
        // Another character, even a blank, refuses the whole document instead of being skipped.
        if (c < u'0' || c > u'9')
            return QString();
        digitos += c;
    }
    return digitos.size() == Tamanho ? digitos : QString();
}

// True when the last two digits are the modulo-11 check digits of the body before
// them, weighed from the right by 2 up to MultiplicadorFinal and again from 2.
bool ConfereDigitos(const QString& Digitos, int MultiplicadorFinal)
{
    const QString corpo = Digitos.left(Digitos.size() - 2);
    // The second digit is computed over the body plus the computed first digit, not the typed one.
    // For the body 111444777 the weighted sum is 162, which leaves 8 and gives 3; with that 3
    // added the sum is 204, which leaves 6 and gives 5, so the document must end in 35.
    const QString d1 = Modulo11(corpo, 2, MultiplicadorFinal);
    return Digitos.right(2) == d1 + Modulo11(corpo + d1, 2, MultiplicadorFinal);
}
}  // namespace

bool ValidaCPF(const QString& CPF)
{
    const QString digitos = DigitosDocumento(CPF, 11);
    // Weights up to 11 cover the ten digits behind the second check digit, so they do not start
    // over for a CPF.
    return !digitos.isEmpty() && ConfereDigitos(digitos, 11);
}

bool ValidaCNPJ(const QString& CNPJ)
{
    const QString digitos = DigitosDocumento(CNPJ, 14);
    // For a CNPJ the weights run from 2 to 9 and start over at 2, as twelve and then thirteen
    // digits are weighed.
    return !digitos.isEmpty() && ConfereDigitos(digitos, 9);
}

// --- Ciphers ---

TConfiguracaoCifra ConfiguracaoCifraPadrao()
{
    TConfiguracaoCifra c;
    c.Chave = QStringLiteral("KFHFGT0M4GSLM1P7PBZ8FKVUG16B1W7D3PPS9CWBOSJVZ9A RHM4SMC1M2UY1Z47JY91UKIM29TV9ZM18Y82XQB5CHIWL8");
    // The alphabets work in pairs by position, 1 with 2 and 3 with 4, so inserting or moving a
    // character in one shifts the partners of those after it.
    c.Alfabeto1 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ .,;:-/()!?+");
    c.Alfabeto2 = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ§£¢¥¤¦©®¬°±µ¶");
    c.Alfabeto3 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    c.Alfabeto4 = QStringLiteral("àáâãäåçèéêëìíîïñòóôõöùúûüýÿ¹²³¼½¾×÷¿");
    c.SenhaDeslocamento = 5;
    c.SenhaLimite = 251;
    c.SenhaSubstituto = 255;
    return c;
}

TConfiguracaoCifra LeConfiguracaoCifra(const QString& ArquivoIni)
{
    // Starts from the defaults, so an entry that is missing, empty or, for the key, refused leaves
    // its default in force.
    TConfiguracaoCifra c = ConfiguracaoCifraPadrao();
    const TIniFile ini(ArquivoIni);
    const QString cifra = QStringLiteral("CIFRA");
    // The key's characters must be bytes, so that every enciphered code is one hexadecimal pair.
    const QString chave = ini.ReadString(cifra, QStringLiteral("CHAVE"));
    if (!chave.isEmpty() && std::all_of(chave.begin(), chave.end(), [](QChar k) { return k.unicode() < 256; }))
        c.Chave = chave;
    const auto texto = [&](const char* Chave, QString& Valor) {
        const QString lido = ini.ReadString(cifra, QLatin1String(Chave));
        if (!lido.isEmpty())
            Valor = lido;
    };
    texto("ALFABETO1", c.Alfabeto1);
    texto("ALFABETO2", c.Alfabeto2);
    texto("ALFABETO3", c.Alfabeto3);
    texto("ALFABETO4", c.Alfabeto4);
    const QString senha = QStringLiteral("SENHA");
    c.SenhaDeslocamento = ini.ReadInteger(senha, QStringLiteral("DESLOCAMENTO"), c.SenhaDeslocamento);
    c.SenhaLimite = ini.ReadInteger(senha, QStringLiteral("LIMITE"), c.SenhaLimite);
    c.SenhaSubstituto = ini.ReadInteger(senha, QStringLiteral("SUBSTITUTO"), c.SenhaSubstituto);
    return c;
}

const TConfiguracaoCifra& ConfiguracaoCifra()
{
    static const TConfiguracaoCifra Configuracao = LeConfiguracaoCifra(CaminhoLocal(QStringLiteral("Conexao.ini")));
    return Configuracao;
}

namespace {
// Texto enciphered from the first byte Inicio; false when it would not decipher:
// after a byte of 255 a character of code 255 deciphers as code 0.
bool CifraDesde(int Inicio, const QString& Texto, const QString& Chave, QString& Resultado)
{
    int r = Inicio;
    Resultado = QString::asprintf("%02X", r);
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const int c = Texto.at(i).unicode();
        if (r == 255 && c == 255)
            return false;
        // Each byte depends on the enciphered byte before it, and the key repeats when the text is
        // longer. From byte 10, 'A' (65) under a key character 'B' (66) gives 75 xor 66 = 9, so
        // the result is "0A09". Characters of codes 1 to 255 can be recovered; larger codes are
        // lost in the remainder.
        r = ((r + c) % 255) ^ Chave.at(i % Chave.size()).unicode();
        Resultado += QString::asprintf("%02X", r);
    }
    return true;
}

// The drawn first byte makes the same text encipher differently from call to call, so compare
// deciphered texts, not enciphered ones.
QString Cifra(const QString& Texto, const QString& Chave)
{
    // A random first byte; when the text would not come back from it, the next ones.
    const int sorteado = int(QRandomGenerator::global()->bounded(256));
    QString resultado;
    // Goes once round the 256 possible first bytes from the drawn one; CifraDesde rebuilds the
    // result at each try, so nothing of a failed one remains.
    for (int i = 0; i < 256; ++i)
        if (CifraDesde((sorteado + i) % 256, Texto, Chave, resultado))
            return resultado;
    return QString();
}

int ValorHexadecimal(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// The byte of the hexadecimal pair at Posicao, or -1.
int ParHexadecimal(const QString& Texto, qsizetype Posicao)
{
    if (Posicao + 1 >= Texto.size())
        return -1;
    const int alto = ValorHexadecimal(Texto.at(Posicao));
    const int baixo = ValorHexadecimal(Texto.at(Posicao + 1));
    return alto < 0 || baixo < 0 ? -1 : alto * 16 + baixo;
}

QString Decifra(const QString& Texto, const QString& Chave)
{
    // The shortest valid text is the first byte and one character, four hexadecimal digits.
    if (Texto.size() < 4 || Texto.size() % 2 != 0)
        return QString();
    int r = ParHexadecimal(Texto, 0);
    if (r < 0)
        return QString();
    QString resultado;
    resultado.reserve(Texto.size() / 2 - 1);
    for (qsizetype i = 2, n = 0; i < Texto.size(); i += 2, ++n) {
        const int b = ParHexadecimal(Texto, i);
        // One bad pair discards what was deciphered so far, so a caller does not receive half a
        // text.
        if (b < 0)
            return QString();
        const int c = b ^ Chave.at(n % Chave.size()).unicode();
        // Undoes the sum modulo 255. For "0A09" with key character 'B', 9 xor 66 is 75, above 10,
        // so the character is 75 - 10 = 65, 'A'. When c is not above r the sum had wrapped, and
        // 255 is added back.
        resultado += QChar(char16_t(c > r ? c - r : c + 255 - r));
        // The chain follows the enciphered byte, as in CifraDesde, not the recovered character.
        r = b;
    }
    return resultado;
}

// The partner in Destino of the character at Origem's position of c; false when c is not in Origem.
bool TrocaAlfabeto(QChar c, const QString& Origem, const QString& Destino, QString& Resultado)
{
    const qsizetype p = Origem.indexOf(c);
    if (p < 0)
        return false;
    // A character whose position lies beyond the end of Destino is dropped but still counts as
    // found, so the caller tries no further alphabet.
    if (p < Destino.size())
        Resultado += Destino.at(p);
    return true;
}
}  // namespace

QString CifraTexto(const QString& Acao, const QString& Texto)
{
    return CifraTexto(Acao, Texto, ConfiguracaoCifra());
}

QString CifraTexto(const QString& Acao, const QString& Texto, const TConfiguracaoCifra& Configuracao)
{
    // An empty key has to stop here: the ciphers take positions modulo its length, which would
    // divide by zero.
    if (Texto.isEmpty() || Configuracao.Chave.isEmpty())
        return QString();
    if (Acao == u"C")
        return Cifra(Texto, Configuracao.Chave);
    if (Acao == u"D")
        return Decifra(Texto, Configuracao.Chave);
    return QString();
}

QString EmbaralhaTexto(const QString& Texto)
{
    return EmbaralhaTexto(Texto, ConfiguracaoCifra());
}

QString EmbaralhaTexto(const QString& Texto, const TConfiguracaoCifra& Configuracao)
{
    const TConfiguracaoCifra& a = Configuracao;
    QString resultado;
    for (const QChar c : Trim(Texto)) {
        // The pairs are tried in both directions, so the same call scrambles and restores: "A"
        // gives "À" and "À" gives "A". The first alphabet that holds the character ends the chain,
        // and a character found in none is left out.
        TrocaAlfabeto(c, a.Alfabeto1, a.Alfabeto2, resultado) || TrocaAlfabeto(c, a.Alfabeto2, a.Alfabeto1, resultado)
            || TrocaAlfabeto(c, a.Alfabeto3, a.Alfabeto4, resultado)
            || TrocaAlfabeto(c, a.Alfabeto4, a.Alfabeto3, resultado);
    }
    return resultado;
}

QString CodificaSenha(const QString& Senha)
{
    return CodificaSenha(Senha, ConfiguracaoCifra());
}

QString CodificaSenha(const QString& Senha, const TConfiguracaoCifra& Configuracao)
{
    QString resultado;
    resultado.reserve(Senha.size());
    for (const QChar c : Senha) {
        // With the defaults, 'A' (65) becomes 'F' (70) and 250 becomes 255; from 251 on the
        // substitute 255 is used, so results stay within a byte but those characters cannot be
        // told apart afterwards.
        const int codigo = c.unicode() < Configuracao.SenhaLimite ? c.unicode() + Configuracao.SenhaDeslocamento
                                                                  : Configuracao.SenhaSubstituto;
        resultado += QChar(char16_t(codigo));
    }
    return resultado;
}

// --- Amount in words ---

namespace {
// The table starts at one, hence the index Numero - 1; zero has no word, and the callers test for
// it first.
const char16_t* const Unidades[19] = {u"um",    u"dois",     u"três",      u"quatro",    u"cinco",
                                      u"seis",  u"sete",     u"oito",      u"nove",      u"dez",
                                      u"onze",  u"doze",     u"treze",     u"quatorze",  u"quinze",
                                      u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const Dezenas[8] = {u"vinte",    u"trinta",  u"quarenta", u"cinquenta",
                                    u"sessenta", u"setenta", u"oitenta",  u"noventa"};
const char16_t* const Centenas[9] = {u"cento",      u"duzentos",   u"trezentos",  u"quatrocentos", u"quinhentos",
                                     u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};
// Scales of the groups of three digits from the left, singular and plural (the units group has none).
const char16_t* const Escalas[4][2] = {
    {u"trilhão", u"trilhões"}, {u"bilhão", u"bilhões"}, {u"milhão", u"milhões"}, {u"mil", u"mil"}};

// Words of 1 to 99, each followed by a blank.
QString ExtensoDezena(int Numero)
{
    // Numero must be 1 to 99, as 0 would read before the table. For 45, Dezenas[4 - 2] is
    // "quarenta" and Unidades[5 - 1] is "cinco", joined by "e".
    if (Numero < 20)
        return QString::fromUtf16(Unidades[Numero - 1]) + u' ';
    QString r = QString::fromUtf16(Dezenas[Numero / 10 - 2]) + u' ';
    if (Numero % 10 > 0)
        r += QStringLiteral("e ") + QString::fromUtf16(Unidades[Numero % 10 - 1]) + u' ';
    return r;
}

// Words of 1 to 999, each followed by a blank.
QString ExtensoCentena(int Numero)
{
    // "cem" is for exactly 100; from 101 to 199 the word is "cento", as in "cento e um".
    if (Numero == 100)
        return QStringLiteral("cem ");
    QString r;
    if (Numero >= 100)
        r = QString::fromUtf16(Centenas[Numero / 100 - 1]) + u' ';
    if (Numero % 100 > 0) {
        if (!r.isEmpty())
            r += QStringLiteral("e ");
        r += ExtensoDezena(Numero % 100);
    }
    return r;
}
}  // namespace

// Writes the amount group by group from the trillions down, then the currency and the cents, and
// corrects the joints at the end. Zero, or less than one cent, gives an empty text.
QString ValorPorExtenso(Currency Valor)
{
    if (Valor < Currency())
        throw EConvertError(QStringLiteral("Valor negativo não pode ser escrito por extenso"));

    // Integer digits and two cent digits, the cents cut, filled to five groups of three and the cents.
    const QString texto = CurrToStr(Valor);
    const qsizetype virgula = texto.indexOf(u',');
    // "1234,5" becomes "123450": the cents are filled on the right to two digits, then the whole
    // on the left to 17, giving the groups 000 000 000 001 234 and the cents 50.
    QString digitos = virgula < 0 ? texto + QStringLiteral("00")
                                  : texto.left(virgula) + texto.mid(virgula + 1, 2).leftJustified(2, u'0');
    digitos = digitos.rightJustified(17, u'0');

    QString r;
    for (int grupo = 0; grupo < 5; ++grupo) {
        const int g = digitos.mid(grupo * 3, 3).toInt();
        if (g == 0)
            continue;
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += ExtensoCentena(g);
        if (grupo < 4)
            r += QString::fromUtf16(Escalas[grupo][g == 1 ? 0 : 1]);
    }
    // Raw() counts ten-thousandths, so the division gives the whole part, and "real" is for
    // exactly one; with no whole part the currency is left out.
    if (!r.isEmpty())
        r += Valor.Raw() / 10000 == 1 ? QStringLiteral("real ") : QStringLiteral(" reais ");
    const int centavos = digitos.right(2).toInt();
    if (centavos > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += centavos == 1 ? QStringLiteral("um centavo") : ExtensoDezena(centavos) + QStringLiteral("centavos");
    }

    // The pieces bring their own blanks, and doubled ones must go first because the replacements
    // below look for single blanks.
    r = Trim(r.replace(QStringLiteral("  "), QStringLiteral(" ")));
    // A leading "um mil" is shortened to "mil"; the blank in the search keeps "um milhão" out.
    if (r.startsWith(QStringLiteral("um mil ")))
        r.replace(0, 6, QStringLiteral("mil"));
    // A text ending in round hundreds keeps its "e", as in "mil e duzentos reais". Otherwise it
    // goes: 1234,50 ends as "mil duzentos e trinta e quatro reais e cinquenta centavos". A scale
    // right before the currency gets "de", as in "dois milhões de reais".
    if (!r.endsWith(QStringLiteral("tos reais")) && !r.endsWith(QStringLiteral("mil reais"))) {
        for (const char16_t* centena : Centenas)
            r.replace(QStringLiteral("mil e ") + QString::fromUtf16(centena),
                      QStringLiteral("mil ") + QString::fromUtf16(centena));
        r.replace(QStringLiteral("ão reais"), QStringLiteral("ão de reais"));
        r.replace(QStringLiteral("ões reais"), QStringLiteral("ões de reais"));
    }
    return r;
}

}  // namespace Biblioteca
