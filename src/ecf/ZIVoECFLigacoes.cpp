// The fiscal printer component: the links to the auxiliary file and the EAD signer, the
// grand-total check and update, and the points where the document operations reach the
// linked auxiliary file and RFD (the RFD ones run only while RFDLigado; no RFD is linked
// to them yet).

#include "ZIVoECF.h"

#include "ZIVoAAC.h"
#include "ZIVoEAD.h"

// ---------------------------------------------------------------------------
// Links

void TZIVoECF::SetAAC(TZIVoAAC* Valor)
{
    if (Valor == fsAAC)
        return;
    if (fsAtivo)
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar ZIVoECF.AAC com o componente ativo"));
    QObject::disconnect(fsConexaoAAC);
    fsAAC = Valor;
    if (Valor)
        fsConexaoAAC = connect(Valor, &QObject::destroyed, this, [this] { fsAAC = nullptr; });
}

void TZIVoECF::SetEAD(TZIVoEAD* Valor)
{
    if (Valor == fsEAD)
        return;
    QObject::disconnect(fsConexaoEAD);
    fsEAD = Valor;
    if (!Valor)
        return;
    // The internal signer goes, unless it is the one being linked (EADEmUso hands it out).
    if (Valor != fsEADInterno) {
        delete fsEADInterno;
        fsEADInterno = nullptr;
    }
    fsConexaoEAD = connect(Valor, &QObject::destroyed, this, [this] { fsEAD = nullptr; });
}

TZIVoEAD* TZIVoECF::EADEmUso()
{
    if (fsEAD)
        return fsEAD;
    if (!fsEADInterno) {
        fsEADInterno = new TZIVoEAD(this);
        fsEADInterno->OnGetChavePrivada = OnPAFGetKeyRSA;
    }
    return fsEADInterno;
}

// ---------------------------------------------------------------------------
// Grand total

void TZIVoECF::DoVerificaValorGT()
{
    if (!fsAAC)
        return;
    if (fsNumSerieCache.isEmpty())
        fsNumSerieCache = NumSerie();
    int resposta;
    if (fsVerificarApenasNumeroSerieNoAAC) {
        resposta = fsAAC->AchaIndiceECF(fsNumSerieCache);
    } else {
        double gt = GrandeTotal();
        resposta = fsAAC->VerificarGTECF(fsNumSerieCache, gt);
    }
    if (resposta == -1)
        throw EZIVoAAC_NumSerieNaoEncontrado(
            QStringLiteral("ECF de Número de série %1 não encontrado no Arquivo Auxiliar Criptografado.")
                .arg(fsNumSerieCache));
    if (resposta == -2)
        throw EZIVoAAC_ValorGTInvalido(QStringLiteral("Divergência no Valor do Grande Total."));
}

void TZIVoECF::DoAtualizarValorGT()
{
    if (!fsAAC || fsVerificarApenasNumeroSerieNoAAC)
        return;
    try {
        if (fsNumSerieCache.isEmpty())
            fsNumSerieCache = NumSerie();
        fsAAC->AtualizarValorGT(fsNumSerieCache, GrandeTotal());
    } catch (const EZIVoECFSemPapel&) {
    }
}

// ---------------------------------------------------------------------------
// The side components' points in the document operations

void TZIVoECF::AACVerificaReCarregarArquivo()
{
    if (fsAAC)
        fsAAC->VerificaReCarregarArquivo();
}

void TZIVoECF::RFDVerificaParametros() {}
void TZIVoECF::RFDAbreCupom() {}
void TZIVoECF::RFDVendeItem(const QString&, const QString&, double, double, const QString&, double, const QString&) {}
void TZIVoECF::RFDCancelaItemVendido(int) {}
void TZIVoECF::RFDSubTotalizaCupom(double) {}
void TZIVoECF::RFDEfetuaPagamento(const QString&, double) {}
void TZIVoECF::RFDFechaCupom() {}
void TZIVoECF::RFDCancelaCupom(int) {}
void TZIVoECF::RFDDocumento(const QString&) {}
void TZIVoECF::RFDReducaoZ(const QString&) {}
