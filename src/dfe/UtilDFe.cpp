/*
 * Builds and checks the keys, declaration numbers and signature texts of the electronic documents.
 * Numbers are handled as digit texts of fixed width, cut by position and confirmed by Modulo11
 * where they carry a check digit. Random codes come through Sorteia, whose replaceable generator
 * is the one piece of changeable state here and is guarded by a mutex. Municipality lookups read
 * the state's file again at each call, and the signature block leaves its digest, signature and
 * certificate elements empty for a later step.
 */
#include "UtilDFe.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Leitor.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoValidador.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <mutex>

#include <openssl/evp.h>

namespace {
// --- Access key ----------------------------------------------------------------

std::mutex TravaSorteio;
TSorteioCodigo SorteioDefinido;

// The lock stays held while the installed function runs, so its calls do not overlap. That
// function must not call SorteiaCodigo or DefineSorteioCodigo, because the mutex is not recursive.
int Sorteia(int Limite)
{
    std::lock_guard Trava(TravaSorteio);
    if (SorteioDefinido)
        return SorteioDefinido(Limite);
    return int(QRandomGenerator::global()->bounded(Limite));
}

// Digits left-filled with zeros to Tamanho; a longer text keeps its first Tamanho.
QString Campo(const QString& Digitos, int Tamanho)
{
    // With Tamanho 3, "5" becomes "005" and "1234" becomes "123": the cut drops digits on the
    // right.
    return Digitos.size() >= Tamanho ? Digitos.left(Tamanho) : ZerosEsquerda(Digitos, Tamanho);
}

QString Campo(qint64 Valor, int Tamanho) { return Campo(QString::number(Valor), Tamanho); }

// --- Declaration numbers -----------------------------------------------------------

int AnoAtual() { return Agora().date().year() % 100; }

// The number of Digitos (0 when it is none).
int Numero(const QString& Digitos) { return Digitos.toInt(); }

// Both ends count: with 25 as the current year and Margem 1, the years 24 to 26 pass.
bool AnoPerto(const QString& Digitos, int Margem)
{
    const int Ano = Numero(Digitos);
    const int Y = AnoAtual();
    return Ano >= Y - Margem && Ano <= Y + Margem;
}

// True when the last character of Digitos is the modulo-11 digit of the others
// with the weights Inicial to Final.
bool DigitoConfere(const QString& Digitos, int Inicial, int Final)
{
    // An empty text is refused before Modulo11 is called. The check digit is compared as text, not
    // as a number.
    return !Digitos.isEmpty() && Modulo11(Digitos.chopped(1), Inicial, Final) == Digitos.right(1);
}

// 12 characters, all of them digits, the first two a year near the current one.
bool DozeDigitosComAno(const QString& Valor)
{
    return Valor.size() == 12 && ValidarDigitos(Valor) && AnoPerto(Valor.left(2), 1);
}

// --- Municipality files --------------------------------------------------------------

// The lines of the state's file; none when it is missing.
QStringList LinhasDoEstado(const QString& xUF, const QString& APathArqMun)
{
    QString Pasta = APathArqMun.isEmpty() ? PastaPrograma() + QStringLiteral("MunIBGE") : APathArqMun;
    if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
        Pasta += u'/';
    const QString Arquivo = Pasta + QStringLiteral("MunIBGE-UF%1.txt").arg(UFparaCodigo(xUF));
    // CarregarArquivo raises EFOpenError for a file it cannot read, so a missing one is caught
    // here and becomes an empty list, which the lookups report as not found. The test needs
    // CaminhoLocal itself; CarregarArquivo applies it to the path it is given.
    if (!QFileInfo(CaminhoLocal(Arquivo)).isFile())
        return {};
    TLeitor Leitor;
    Leitor.CarregarArquivo(Arquivo);
    return SeparaLinhas(QString::fromUtf8(Leitor.Arquivo));
}

QString Normalizado(const QString& Texto) { return TiraAcentos(Texto).toUpper(); }

// --- XML signature -----------------------------------------------------------------

const QString NamespaceDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString AlgoritmoC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");

QString Metodo(const QString& Elemento, const QString& Algoritmo)
{
    return u'<' + Elemento + QStringLiteral(" Algorithm=\"") + Algoritmo + QStringLiteral("\" />");
}
}  // namespace

QString GerarChaveAcesso(int AUF, const QDateTime& ADataEmissao, const QString& ACNPJCPF, int ASerie, int ANumero,
                         int AtpEmi, int ACodigo, int AModelo)
{
    if (ACodigo < -2)
        throw EZIVoDFeException(QStringLiteral("Código Numérico inválido, Chave não Gerada"));
    if (ACodigo == -2) {
        ACodigo = 0;
    } else if (ACodigo <= 0) {
        // A drawn 0 is thrown away and drawn again. The largest possible draw is 99999998, so the
        // code fits its eight digits without being cut.
        do
            ACodigo = Sorteia(99999999);
        while (ACodigo == 0);
    }
    const QDate Data = ADataEmissao.date();
    // The widths 2+2+2+14+2+3+9+1+8 give 43 digits, and the check digit over all of them makes 44.
    // A CPF of 11 digits gets three zeros in front to fill the 14.
    const QString Chave = Campo(AUF, 2) + Campo(Data.year() % 100, 2) + Campo(Data.month(), 2) +
                          Campo(SoNumeros(ACNPJCPF), 14) + Campo(AModelo, 2) + Campo(ASerie, 3) + Campo(ANumero, 9) +
                          Campo(AtpEmi, 1) + Campo(ACodigo, 8);
    return Chave + Modulo11(Chave, 2, 9);
}

QString FormatarChaveAcesso(const QString& AValue)
{
    const QString Digitos = SoNumeros(AValue);
    QString r;
    // A last group may be shorter: 10 digits come out as groups of 4, 4 and 2. The blank after the
    // last group is trimmed below.
    for (qsizetype i = 0; i < Digitos.size(); i += 4)
        r += Digitos.mid(i, 4) + u' ';
    return TrimRight(r);
}

int SorteiaCodigo(int Limite) { return Sorteia(Limite); }

// Taking the lock makes the exchange wait for a running draw, so the function is not replaced
// while it is being called.
void DefineSorteioCodigo(TSorteioCodigo Sorteio)
{
    std::lock_guard Trava(TravaSorteio);
    SorteioDefinido = std::move(Sorteio);
}

bool ValidaDIDSI(const QString& AValue)
{
    const QString d = SoNumeros(AValue);
    // The length is tested first, because d[0] needs a text that is not empty.
    return (d.size() == 11 || d.size() == 12) && (d[0] == u'2' || d[0] == u'4') && AnoPerto(d.mid(1, 2), 1) &&
           DigitoConfere(d, 2, 9);
}

// AValue is taken as it stands, without SoNumeros, so a number written with dots or dashes fails
// here.
bool ValidaDIRE(const QString& AValue) { return DozeDigitosComAno(AValue); }

bool ValidaRE(const QString& AValue)
{
    if (!DozeDigitosComAno(AValue))
        return false;
    const int Sequencia = Numero(AValue.mid(9, 3));
    return Sequencia >= 1 && Sequencia <= 999;
}

bool ValidaDrawback(const QString& AValue)
{
    QString d = SoNumeros(AValue);
    // Of 11 digits the first two are dropped: 20240012345 is checked as 240012345, with 24 as the
    // year.
    if (d.size() == 11)
        d = d.mid(2);
    return d.size() == 9 && AnoPerto(d.left(2), 2) && DigitoConfere(d, 2, 9);
}

bool ValidaRECOPI(const QString& AValue)
{
    const QString d = SoNumeros(AValue);
    // The two check digits are nested: digit 19 is verified over the first 18, then digit 20 over
    // the first 19, digit 19 included.
    return d.size() == 20 && DigitoConfere(d.left(19), 1, 18) && DigitoConfere(d, 1, 19);
}

bool ValidaNVE(const QString& AValue)
{
    if (AValue.size() != 6)
        return false;
    for (int i = 0; i < 2; ++i) {
        // The comparison with A to Z after toUpper turns down accented letters, which a general
        // letter test would accept.
        const char16_t c = AValue[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
    }
    return ValidarDigitos(AValue.mid(2));
}

bool XmlEstaAssinado(const QString& AXML) { return AXML.contains(QLatin1StringView("<signature"), Qt::CaseInsensitive); }

bool XmlDeclaraUTF8(const QByteArray& AXML)
{
    // Both words must lie whole within these 50 bytes. The usual declaration with version 1.0 and
    // UTF-8 takes 38, which leaves little room for extra blanks or attributes before the encoding.
    const QByteArray Inicio = AXML.left(50).toLower();
    const qsizetype Encoding = Inicio.indexOf("encoding");
    return Encoding >= 0 && Inicio.indexOf("utf-8", Encoding) >= 0;
}

QString SignatureElement(const QString& URI, bool AddX509Data, const QString& IdSignature, TSSLDgst Digest)
{
    QString MetodoAssinatura = NamespaceDSig + QStringLiteral("rsa-sha1");
    QString MetodoDigest = NamespaceDSig + QStringLiteral("sha1");
    if (Digest == dgstSHA256) {
        MetodoAssinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        MetodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
    } else if (Digest == dgstSHA512) {
        MetodoAssinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        MetodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
    }
    // IdSignature must bring its own leading blank, since it follows the closing quote of the
    // namespace directly. The order of the transforms matters: the signature is first taken out of
    // the document, then canonicalization produces the bytes to be digested.
    return QStringLiteral("<Signature xmlns=\"") + NamespaceDSig + u'"' + IdSignature + u'>' +
           QStringLiteral("<SignedInfo>") + Metodo(QStringLiteral("CanonicalizationMethod"), AlgoritmoC14N) +
           Metodo(QStringLiteral("SignatureMethod"), MetodoAssinatura) + QStringLiteral("<Reference URI=\"") +
           (URI.isEmpty() ? QString() : u'#' + URI) + QStringLiteral("\">") + QStringLiteral("<Transforms>") +
           Metodo(QStringLiteral("Transform"), NamespaceDSig + QStringLiteral("enveloped-signature")) +
           Metodo(QStringLiteral("Transform"), AlgoritmoC14N) + QStringLiteral("</Transforms>") +
           Metodo(QStringLiteral("DigestMethod"), MetodoDigest) +
           QStringLiteral("<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                          "<KeyInfo>") +
           (AddX509Data ? QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>") : QString()) +
           QStringLiteral("</KeyInfo></Signature>");
}

QString ExtraiURI(const QString& AXML, const QString& IdAttr)
{
    const QString Atributo = (IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr) + u'=';
    const qsizetype Inicio = AXML.indexOf(Atributo);
    if (Inicio < 0)
        return QString();
    // An attribute name holds no quote, so the search may start inside it; for "Id=" this is the
    // equals sign. In Id="NFe12" at position 0, Abre is 3 and Fecha 9, which gives the 5
    // characters from position 4.
    const qsizetype Abre = AXML.indexOf(u'"', Inicio + 2);
    if (Abre < 0)
        throw EZIVoDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype Fecha = AXML.indexOf(u'"', Abre + 1);
    if (Fecha < 0)
        throw EZIVoDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return AXML.mid(Abre + 1, Fecha - Abre - 1);
}

QString ObterNomeMunicipio(const QString& xUF, int cMun, const QString& APathArqMun)
{
    const QString Codigo = QString::number(cMun);
    // Linha is a copy because remove changes it: "3550308 São Paulo" loses its code, and Trim
    // takes away the separator left in front.
    for (QString Linha : LinhasDoEstado(xUF, APathArqMun)) {
        const qsizetype Pos = Linha.indexOf(Codigo);
        if (Pos >= 0)
            return Trim(Linha.remove(Pos, Codigo.size()));
    }
    return QString();
}

int ObterCodigoMunicipio(const QString& xMun, const QString& xUF, const QString& APathArqMun)
{
    const QString Nome = Normalizado(xMun);
    // Index 8 is column 9, after seven digits and a separator. A prefix is enough, so the first of
    // several names with the same beginning wins. An empty xMun is found at index 0 and therefore
    // matches no line.
    for (const QString& Linha : LinhasDoEstado(xUF, APathArqMun))
        if (Normalizado(Linha).indexOf(Nome) == 8)
            return StrToInt(Trim(Linha.left(7)));
    return 0;
}

QString CalcularHashCSRT(const QString& ACSRT, const QString& AChave)
{
    // The hash depends on the bytes, so the code page and the order, ACSRT before AChave, must
    // stay as they are. The raw 20-byte digest is encoded, not its hexadecimal text, which gives
    // 28 Base64 characters.
    const QByteArray Texto = CodificaPagina(ACSRT + AChave, cpSistema);
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned int Tamanho = 0;
    if (EVP_Digest(Texto.constData(), size_t(Texto.size()), Digest, &Tamanho, EVP_sha1(), nullptr) != 1)
        throw EZIVoDFeException(QStringLiteral("Não foi possível calcular o SHA-1 do CSRT"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Digest), int(Tamanho)).toBase64());
}
