#pragma once

#include "Exception.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The exception of the electronic-document stack and the routines its parts
// share: the access key, checks of declaration numbers, the XML-DSig
// template and the Id it refers to, the municipality files and the hash of
// the technical responsible's code.

// The exception of the whole electronic-document stack; it carries only its message.
class EZIVoDFeException : public Exception {
public:
    using Exception::Exception;
};

// A certificate whose private key cannot be exported.
class EZIVoDFeExceptionNoPrivateKey : public EZIVoDFeException {
public:
    using EZIVoDFeException::EZIVoDFeException;
};

// Digest algorithms of the certificate, hash and signature back-ends.
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

// --- Access key --------------------------------------------------------------

// The 44-digit access key: state (2), year and month of ADataEmissao "YYMM"
// (4), the digits of ACNPJCPF (14), model (2), series (3), number (9),
// emission type (1), numeric code (8) and the modulo-11 check digit. Each
// field is left-filled with zeros; a longer one keeps its leftmost digits.
// ACodigo -2 stands for the code 0, -1 and 0 for a code drawn at random (never
// 0); below -2 raises EZIVoDFeException "Código Numérico inválido, Chave não Gerada".
QString GerarChaveAcesso(int AUF, const QDateTime& ADataEmissao, const QString& ACNPJCPF, int ASerie, int ANumero,
                         int AtpEmi, int ACodigo, int AModelo = 55);
// The digits of AValue in groups of four separated by one blank.
QString FormatarChaveAcesso(const QString& AValue);

// Draws a number from 0 up to, not including, Limite.
using TSorteioCodigo = std::function<int(int Limite)>;
// Puts Sorteio in place of the generator of the random numeric codes and session
// numbers (the program's own is seeded once, on first use); an empty one brings it back.
void DefineSorteioCodigo(TSorteioCodigo Sorteio);
// A number from 0 up to, not including, Limite, from that generator.
int SorteiaCodigo(int Limite);

// --- Declaration numbers -------------------------------------------------------
// Y below is the last two digits of the current year (the platform clock).

// Import declaration DI/DSI: 11 or 12 digits (others dropped), first 2 or 4,
// digits 2-3 a year from Y-1 to Y+1, the last a modulo-11 digit of the others.
bool ValidaDIDSI(const QString& AValue);
// Simplified export declaration: 12 digits, the first two a year from Y-1 to Y+1.
bool ValidaDIRE(const QString& AValue);
// Export registration: as ValidaDIRE, and digits 10-12 from 1 to 999.
bool ValidaRE(const QString& AValue);
// Drawback act: 9 digits (of 11, the last 9), the first two a year from Y-2
// to Y+2, the ninth a modulo-11 digit of the first eight.
bool ValidaDrawback(const QString& AValue);
// RECOPI: 20 digits, the last two modulo-11 digits with weights 1 to 18 and 1 to 19.
bool ValidaRECOPI(const QString& AValue);
// NVE: two letters A to Z (either case) and four digits.
bool ValidaNVE(const QString& AValue);

// --- XML signature -----------------------------------------------------------

// True when the text holds "<signature" in any case: a signed text, already UTF-8.
bool XmlEstaAssinado(const QString& AXML);
// True when the first 50 bytes of the text declare the UTF-8 encoding ("encoding"
// and then "utf-8", any case).
bool XmlDeclaraUTF8(const QByteArray& AXML);
// The empty XML-DSig block (Canonical XML 1.0, enveloped signature) that the
// signing back-ends fill, on one line: Reference URI="#" + URI ("" for an
// empty URI), the X509Data element when AddX509Data, IdSignature put verbatim
// after the namespace of Signature, RSA-SHA256/SHA-256 or RSA-SHA512/SHA-512
// for those digests and RSA-SHA1/SHA-1 for every other.
QString SignatureElement(const QString& URI, bool AddX509Data, const QString& IdSignature = QString(),
                         TSSLDgst Digest = dgstSHA1);
// The double-quoted value of the first attribute IdAttr ("Id" when empty) of
// AXML; empty when there is none. Raises EZIVoDFeException "Não encontrei
// inicio do URI: aspas inicial" or "... aspas final" when a quote is missing.
QString ExtraiURI(const QString& AXML, const QString& IdAttr = QString());

// --- Municipality files --------------------------------------------------------
// "MunIBGE-UF" + the state's IBGE code + ".txt" in APathArqMun, or in the
// folder "MunIBGE" of the program folder when it is empty; each line the
// 7-digit code, one separator and the name from column 9.

// The name on the first line holding the code, the code taken out; empty when
// the file or the line is missing.
QString ObterNomeMunicipio(const QString& xUF, int cMun, const QString& APathArqMun = QString());
// The code of the first line whose name, without accents and in upper case,
// begins with xMun treated the same way (at column 9); 0 when the file or the
// line is missing. Raises EConvertError for a line whose code is no number.
int ObterCodigoMunicipio(const QString& xMun, const QString& xUF, const QString& APathArqMun = QString());

// --- Technical responsible -------------------------------------------------------

// Base64 of the SHA-1 of ACSRT followed by AChave, as Windows-1252 bytes.
QString CalcularHashCSRT(const QString& ACSRT, const QString& AChave);
