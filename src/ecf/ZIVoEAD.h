#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "Exception.h"

class QIODevice;
struct evp_pkey_st;
struct evp_md_st;

// Failure of the EAD signer: keys, files, digests and signatures.
class EZIVoEADException : public Exception {
public:
    using Exception::Exception;
};

// Digest of a hash or signature, by the name OpenSSL knows it under.
enum TZIVoEADDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
// Form of a digest or signature result: upper-case hexadecimal, Base64, raw bytes.
enum TZIVoEADDgstOutput { outHexa, outBase64, outBinary };

// Supplies a key text (PEM, or the developer's XML key); left empty when there is none.
using TZIVoEADGetChave = std::function<void(QByteArray& Chave)>;
// Progress of a digest: bytes read so far of TotalSize.
using TZIVoEADOnProgress = std::function<void(qint64 PosByte, qint64 TotalSize)>;

// Makes, reads, removes and checks the "EAD" line that closes every legal text file:
// "EAD" followed by the RSA PKCS#1 v1.5 signature of the MD5 of every byte before it,
// as upper-case hexadecimal (256 digits with a 1024-bit key). Also digests, signs and
// converts keys (PEM, developer's XML key, OpenSSH, PKCS#12).
//
// Files and streams are read in BufferSize blocks with OnProgress after each block.
// A string list counts as its lines, each followed by CR LF, in Windows-1252.
// Named files: the name is trimmed; empty gives "Nome do arquivo não informado!",
// missing "Arquivo: <name> não encontrado!" (AssinarArquivoComEAD excepted).
//
// The private key comes from OnGetChavePrivada, else from the PEM file named by
// ArquivoChavePrivada; the public key only from OnGetChavePublica. Each operation
// loads the key it needs and releases it when it ends. Every failure raises
// EZIVoEADException. One object is used from one thread at a time.
class TZIVoEAD : public QObject {
public:
    explicit TZIVoEAD(QObject* AOwner = nullptr);
    ~TZIVoEAD() override;

    // Size of the blocks in which streams are read: 32768 by default, at least 1024.
    int BufferSize() const { return FBufferSize; }
    void SetBufferSize(int Valor);

    // PEM file of the private key used when OnGetChavePrivada gives none; a relative
    // path lies in the program folder ("C:\..." paths are mapped as everywhere).
    // Empty (default): no such key.
    QString ArquivoChavePrivada() const { return FArquivoChavePrivada; }
    void SetArquivoChavePrivada(const QString& Valor) { FArquivoChavePrivada = Valor; }

    TZIVoEADGetChave OnGetChavePrivada;
    TZIVoEADGetChave OnGetChavePublica;
    TZIVoEADOnProgress OnProgress;

    // Version word of the OpenSSL library in use ("3.0.11").
    QString OpenSSL_Version() const;

    // Signs a file in place and returns the line written ("EAD" + digits). With
    // RemoveEADSeExistir an EAD line at the end is removed first. The file is made to
    // end in a line break (CR LF unless its last byte is LF), then the line is
    // appended without a line break after it. A failed signing leaves the file as it was.
    QByteArray AssinarArquivoComEAD(const QString& NomeArquivo, bool RemoveEADSeExistir);
    // The same signing for a file still being made (none reads it before its maker
    // renames it to its name): the line break and the EAD line appended to the file
    // itself, read once for the digest, neither copied nor synced (its maker syncs it
    // once, with the rest). The same bytes as AssinarArquivoComEAD(NomeArquivo, false).
    // A failed signing leaves the file as it was.
    QByteArray AcrescentaEAD(const QString& NomeArquivo);

    // The EAD value (MD5, RSA signature, upper-case hexadecimal) of the whole content.
    QByteArray CalcularEAD(const QByteArray& AString);
    QByteArray CalcularEAD(const QStringList& AStringList);
    QByteArray CalcularEAD(QIODevice& AStream);
    QByteArray CalcularEADArquivo(const QString& NomeArquivo);

    // The EAD line at the stream's end, upper case, with the line breaks behind it;
    // empty when the stream does not end in one.
    QByteArray LeEAD(QIODevice& AStream);
    QByteArray LeEADArquivo(const QString& NomeArquivo);
    // Cuts the EAD line and the line breaks behind it from the end of a file or buffer
    // (the line break in front stays); returns what LeEAD gave, empty when nothing was cut.
    QByteArray RemoveEAD(QIODevice& AStream);
    QByteArray RemoveEADArquivo(const QString& NomeArquivo);

    // Checks an EAD with the public key. Answers true, or raises with the reason.
    // A text or stream is checked against its own last line; a list's last line is the
    // EAD and is removed from the list; a stream with a non-empty EAD is checked
    // whole against it.
    bool VerificarEAD(const QByteArray& AString);
    bool VerificarEAD(QStringList& AStringList);
    bool VerificarEAD(QIODevice& AStream, const QByteArray& EAD = QByteArray());
    bool VerificarEADArquivo(const QString& NomeArquivo);

    // Digest of the whole content.
    QByteArray CalcularHash(const QByteArray& AString, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularHash(const QStringList& AStringList, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularHash(QIODevice& AStream, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularHashArquivo(const QString& NomeArquivo, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);

    // PKCS#1 v1.5 signature of the whole content with the private key.
    QByteArray CalcularAssinatura(const QByteArray& AString, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularAssinatura(const QStringList& AStringList, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularAssinatura(QIODevice& AStream, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);
    QByteArray CalcularAssinaturaArquivo(const QString& NomeArquivo, TZIVoEADDgst Digest, TZIVoEADDgstOutput OutputType = outHexa);

    // True when Assinatura (raw bytes) is a valid signature of the content with the public key.
    bool VerificarAssinatura(const QByteArray& AString, const QByteArray& Assinatura, TZIVoEADDgst Digest);
    bool VerificarAssinatura(const QStringList& AStringList, const QByteArray& Assinatura, TZIVoEADDgst Digest);
    bool VerificarAssinatura(QIODevice& AStream, const QByteArray& Assinatura, TZIVoEADDgst Digest);

    // MD5 as 32 upper-case hexadecimal digits of a file, or of a text in Windows-1252.
    QString MD5FromFile(const QString& APathArquivo);
    QString MD5FromString(const QString& AString);

    // The key pair of a PKCS#12 file or data, as PEM texts (the private key unencrypted,
    // PKCS#1). Senha is taken in Windows-1252. The certificate is not used.
    void LerChavesArquivoPFX(const QString& AArquivoPFX, const QString& Senha, QByteArray& AChavePublica, QByteArray& AChavePrivada);
    void LerChavesPFX(const QByteArray& ADadosPFX, const QString& Senha, QByteArray& AChavePublica, QByteArray& AChavePrivada);
    void LerChavesPFX(QIODevice& AStreamPFX, const QString& Senha, QByteArray& AChavePublica, QByteArray& AChavePrivada);

    // A new 1024-bit RSA key pair (exponent 65537) as PEM texts.
    void GerarChaves(QByteArray& AChavePublica, QByteArray& AChavePrivada);

    // Modulus and exponent of the public key, upper-case hexadecimal without leading zeros.
    void CalcularModuloeExpoente(QByteArray& Modulo, QByteArray& Expoente);
    // PEM public key of the private key.
    QByteArray CalcularChavePublica();

    // The developer's XML key of the public key, each line ended by CR LF plus one more CR LF.
    QString GerarXMLeECFc(const QString& NomeSwHouse);
    // Writes that XML (Windows-1252) as Diretorio/NomeSwHouse.xml, replacing the file.
    bool GerarXMLeECFc(const QString& NomeSwHouse, const QString& Diretorio);
    // PEM public key of a developer's XML key file.
    QByteArray ConverteXMLeECFcParaOpenSSL(const QString& ArquivoXML);

    // The public key as an OpenSSH line "ssh-rsa <Base64>".
    QByteArray ConverteChavePublicaParaOpenSSH();
    // PEM public key of an OpenSSH line "ssh-rsa <Base64> [comment]".
    QByteArray ConverterChavePublicaDeOpenSSH(const QByteArray& AChavePublicaOpenSSH);

private:
    struct Liberador;
    void LiberaChave();
    // Loads the key of OnGetChavePrivada or ArquivoChavePrivada; ParaAssinar refuses a
    // key without its private part.
    void CarregaChavePrivada(bool ParaAssinar);
    void CarregaChavePublica();
    void CarregaChave(const QByteArray& Texto, bool Privada);
    // The stream engine: the first Tamanho bytes from the start, in BufferSize blocks
    // with OnProgress after each; Bloco answers false when it fails.
    void Percorre(QIODevice& AStream, qint64 Tamanho, const std::function<bool(const char*, qint64)>& Bloco);
    // The digest or signature of the first Tamanho bytes of the stream followed by Final;
    // Copia, when given, takes every block digested (false: it failed).
    QByteArray Processa(QIODevice& AStream, qint64 Tamanho, evp_md_st* Md, bool Assinar, TZIVoEADDgstOutput OutputType,
                        const QByteArray& Final = QByteArray(),
                        const std::function<bool(const char*, qint64)>& Copia = {});
    QByteArray Hash(QIODevice& AStream, TZIVoEADDgst Digest, bool Assinar, TZIVoEADDgstOutput OutputType);
    bool Verifica(QIODevice& AStream, qint64 Tamanho, evp_md_st* Md, const QByteArray& Assinatura);
    void ChavesDoPFX(const QByteArray& Dados, const QString& Senha, QByteArray& AChavePublica, QByteArray& AChavePrivada);

    int FBufferSize = 32768;
    QString FArquivoChavePrivada;
    evp_pkey_st* FChave = nullptr;  // the key loaded by the running operation
};
