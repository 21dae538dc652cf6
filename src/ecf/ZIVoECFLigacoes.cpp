// The fiscal printer component: the links to the auxiliary file, the EAD signer and the
// RFD, the grand-total check and update, and the points where the document operations
// reach the linked auxiliary file and RFD (the RFD ones run only while RFDLigado).

#include "ZIVoECF.h"

#include "ZIVoAAC.h"
#include "ZIVoEAD.h"
#include "ZIVoRFD.h"
#include "EntradaQt.h"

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
        fsConexaoAAC = Liga(Valor, &QObject::destroyed, this, [this] { fsAAC = nullptr; });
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
    fsConexaoEAD = Liga(Valor, &QObject::destroyed, this, [this] { fsEAD = nullptr; });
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

void TZIVoECF::RFDVerificaParametros() { fsRFD->VerificaParametros(); }
void TZIVoECF::RFDAbreCupom() { fsRFD->AbreCupom(); }
void TZIVoECF::RFDVendeItem(const QString& Codigo, const QString& Descricao, double Qtd, double ValorUnitario,
                            const QString& Unidade, double ValorDescAcres, const QString& Aliquota)
{
    fsRFD->VendeItem(Codigo, Descricao, Qtd, ValorUnitario, Unidade, ValorDescAcres, Aliquota);
}
void TZIVoECF::RFDCancelaItemVendido(int NumItem) { fsRFD->CancelaItemVendido(NumItem); }
void TZIVoECF::RFDSubTotalizaCupom(double DescontoAcrescimo) { fsRFD->SubTotalizaCupom(DescontoAcrescimo); }
void TZIVoECF::RFDEfetuaPagamento(const QString& DescricaoFormaPagto, double Valor)
{
    fsRFD->EfetuaPagamento(DescricaoFormaPagto, Valor);
}
void TZIVoECF::RFDFechaCupom() { fsRFD->FechaCupom(); }
void TZIVoECF::RFDCancelaCupom(int COO) { fsRFD->CancelaCupom(COO); }
void TZIVoECF::RFDDocumento(const QString& Denominacao) { fsRFD->Documento(Denominacao); }
void TZIVoECF::RFDReducaoZ(const QString& DadosReducaoZ) { fsRFD->ReducaoZ(DadosReducaoZ); }

// ---------------------------------------------------------------------------
// The RFD link

bool TZIVoECF::RFDLigado() const { return fsRFD && fsRFD->Ativo(); }

// Neither the plain-printer emulation nor the virtual printer keeps an RFD, nor an MFD
// printer while the RFD ignores those.
void TZIVoECF::AtivarRFD()
{
    if (!fsRFD || fsModelo == ecfNaoFiscal || fsModelo == ecfECFVirtual)
        return;
    if (!MFD() || !fsRFD->IgnoraEcfMfd())
        fsRFD->Ativar();
}

void TZIVoECF::DesativarRFD()
{
    if (fsRFD)
        fsRFD->Desativar();
}

void TZIVoECF::SetRFD(TZIVoRFD* Valor)
{
    if (Valor == fsRFD)
        return;
    if (fsAtivo)
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar ZIVoECF.RFD com o componente ativo"));
    // The new RFD leaves the component it served (which refuses while active).
    if (Valor && Valor->ECF() && Valor->ECF() != this)
        Valor->ECF()->SetRFD(nullptr);
    TZIVoRFD* antigo = fsRFD;
    QObject::disconnect(fsConexaoRFD);
    fsRFD = Valor;
    if (antigo && antigo->ECF() == this)
        antigo->DefineECF(nullptr);
    if (Valor) {
        Valor->DefineECF(this);
        fsConexaoRFD = Liga(Valor, &QObject::destroyed, this, [this] { fsRFD = nullptr; });
    }
}
