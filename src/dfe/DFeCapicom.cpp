/*
 * Loads a certificate through TDFeWinCrypt, then finds the same one again, by serial number in the
 * store or from the PFX file, and keeps it as FCertificado and as the sole entry of FCertStoreMem.
 * CarregarCertificado refreshes FDadosCertificado from that object and raises FCertificadoLido
 * last. SelecionarCertificado only sets the serial number and then runs the same load.
 * DescarregarCertificado drops both references.
 */
#include "DFeCapicom.h"

#include "DFeOpenSSL.h"

#include <QFile>

#include <openssl/asn1.h>
#include <openssl/x509.h>

// Only the first line naming the OID is decoded. For "2.16.76.1.3.3=13 02 31 32" the pairs are 13,
// 02, 31 and 32; the first two are no digits and fall away, leaving "12". No such line gives an
// empty string.
QString CNPJDasExtensoes(const QStringList& Extensoes)
{
    const QString Oid = QStringLiteral("2.16.76.1.3.3");
    for (const QString& Texto : Extensoes) {
        if (!Texto.contains(Oid))
            continue;
        for (const QString& Linha : Texto.split(QStringLiteral("\n"))) {
            if (!Linha.contains(Oid))
                continue;
            QString Hexa = Linha.mid(Linha.indexOf(u'=') + 1);
            Hexa.remove(u' ');
            Hexa = Hexa.trimmed();
            QString Digitos;
            // I + 1 keeps the last pair whole, so a lone trailing hex digit is ignored.
            for (qsizetype I = 0; I + 1 < Hexa.size(); I += 2) {
                bool Ok = false;
                const int Byte = Hexa.mid(I, 2).toInt(&Ok, 16);
                const QChar Caractere = Ok ? QChar(Byte) : QChar(u' ');
                if (Caractere.isDigit())
                    Digitos += Caractere;
            }
            return Digitos;
        }
    }
    return {};
}

TDFeCapicom::~TDFeCapicom()
{
    // Qualified because virtual dispatch no longer reaches derived classes inside a destructor.
    TDFeCapicom::DescarregarCertificado();
}

void TDFeCapicom::CarregarCertificado()
{
    TDFeWinCrypt::CarregarCertificado();
    // Stays false until the record is complete, so an exception below leaves the certificate
    // marked as not read.
    FCertificadoLido = false;

    if (!FDFeSSL->NumeroSerie().isEmpty()) {
        QList<CertificadosPKCS11::TToken> Tokens;
        if (!CertificadosPKCS11::Tokens(Tokens))
            throw EZIVoDFeException(QStringLiteral("Erro ao inicializar biblioteca COM"));
        for (const TCertificadoPKCS11Ptr& C : CertificadosDoStore()) {
            TDadosCertificado D;
            LerDadosCertificadoX509(C->Cert(), D);
            // The first certificate with the serial number is kept; later equal ones are passed
            // over.
            if (!FCertificado && D.NumeroSerie == FDFeSSL->NumeroSerie())
                FCertificado = C;
        }
    } else if (FDFeSSL->ArquivoPFX().isEmpty()) {
        if (FDFeSSL->DadosPFX().isEmpty())
            throw EZIVoDFeException(QStringLiteral("Número de Série do Certificado Digital não especificado !"));
        throw EZIVoDFeException(QStringLiteral("TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\nUtilize "
                                               "\"NumeroSerie\" ou \"ArquivoPFX\""));
    } else {
        QFile Arquivo(FDFeSSL->ArquivoPFX());
        if (Arquivo.open(QIODevice::ReadOnly))
            FCertificado = PFXDataToCertContextWinApi(Arquivo.readAll(), FDFeSSL->Senha());
    }
    if (!FCertificado)
        throw EZIVoDFeException(QStringLiteral("Certificado Digital não encontrado!"));

    // The record, read by the store load, updated from the object.
    X509* Cert = FCertificado->Cert();
    TDadosCertificado Objeto;
    LerDadosCertificadoX509(Cert, Objeto);
    FDadosCertificado.NumeroSerie = Objeto.NumeroSerie;
    FDadosCertificado.SetSubjectName(Objeto.SubjectName());
    // The extensions are searched only when the subject name has left the CNPJ empty.
    if (FDadosCertificado.CNPJ.isEmpty())
        FDadosCertificado.CNPJ = CNPJDasExtensoes(CertificadosPKCS11::TextoExtensoes(Cert));
    FDadosCertificado.DataVenc = Objeto.DataVenc.toLocalTime();
    FDadosCertificado.SetIssuerName(Objeto.IssuerName());
    FDadosCertificado.Tipo = FCertificado->NoToken() ? tpcA3 : tpcA1;

    FCertStoreMem.Nome = QStringLiteral("ZIVoStore");
    FCertStoreMem.Certificados = {FCertificado};
    FCertificadoLido = true;
}

void TDFeCapicom::DescarregarCertificado()
{
    TDFeWinCrypt::DescarregarCertificado();
    // FCertificado and the store's list hold the same certificate, so both must be released.
    FCertificado.reset();
    FCertStoreMem = TStore();
}

QString TDFeCapicom::SelecionarCertificado()
{
    const QList<TCertificadoPKCS11Ptr> Lista = CertificadosDoStore();
    const int Escolhido = EscolheCertificado(QStringLiteral("Certificado(s) Digital(is) disponível(is)"),
                                             QStringLiteral("Selecione o Certificado Digital para uso no aplicativo"),
                                             Lista);
    // A negative index means that nothing was chosen: the serial number and the loaded certificate
    // stay untouched.
    if (Escolhido < 0)
        return {};
    TDadosCertificado D;
    LerDadosCertificadoX509(Lista.at(Escolhido)->Cert(), D);
    // Must precede the load, which takes its store branch only for a non-empty serial number.
    FDFeSSL->SetNumeroSerie(D.NumeroSerie);
    CarregarCertificado();
    return FDadosCertificado.NumeroSerie;
}
