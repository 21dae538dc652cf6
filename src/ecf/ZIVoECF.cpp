#include "ZIVoECF.h"

#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"

#include <QApplication>
#include <QPalette>

TZIVoECF::TZIVoECF(QObject* AOwner)
    : QObject(AOwner),
      fsDevice(std::make_unique<TZIVoDevice>()),
      fsFormMsgColor(QApplication::palette().color(QPalette::Highlight)),
      fsFormMsgFonte(QApplication::font()),
      fsFormMsgCorFonte(QApplication::palette().color(QPalette::WindowText))
{
    fsDevice->SetPorta(QStringLiteral("COM1"));
    fsECF = new TZIVoECFClass(this);
}

TZIVoECF::~TZIVoECF()
{
    delete fsECF;
    fsECF = nullptr;
}

void TZIVoECF::SetModelo(TZIVoECFModelo Valor)
{
    if (Valor == fsModelo)
        return;
    std::unique_ptr<TZIVoECFClass> novo(CriaDriverECF(Valor, this));
    delete fsECF;
    fsECF = novo.release();
    fsModelo = Valor;
}

QDateTime TZIVoECF::DataHora() { return fsECF->DataHora(); }
QString TZIVoECF::NumSerie() { return fsECF->NumSerie(); }
QString TZIVoECF::NumSerieMFD() { return fsECF->NumSerieMFD(); }
QString TZIVoECF::NumECF() { return fsECF->NumECF(); }
QString TZIVoECF::NumLoja() { return fsECF->NumLoja(); }
QDateTime TZIVoECF::DataMovimento() { return fsECF->DataMovimento(); }
QString TZIVoECF::NumCOOInicial() { return fsECF->NumCOOInicial(); }
QString TZIVoECF::NumCupom() { return fsECF->NumCupom(); }
QString TZIVoECF::NumGNF() { return fsECF->NumGNF(); }
QString TZIVoECF::NumCRO() { return fsECF->NumCRO(); }
QString TZIVoECF::NumCRZ() { return fsECF->NumCRZ(); }
QString TZIVoECF::NumCCF() { return fsECF->NumCCF(); }
QString TZIVoECF::NumCDC() { return fsECF->NumCDC(); }
QString TZIVoECF::NumCFC() { return fsECF->NumCFC(); }
QString TZIVoECF::NumGRG() { return fsECF->NumGRG(); }
QString TZIVoECF::NumGNFC() { return fsECF->NumGNFC(); }
QString TZIVoECF::NumCFD() { return fsECF->NumCFD(); }
QString TZIVoECF::NumNCN() { return fsECF->NumNCN(); }
QString TZIVoECF::NumCCDC() { return fsECF->NumCCDC(); }
double TZIVoECF::GrandeTotal() { return fsECF->GrandeTotal(); }
double TZIVoECF::VendaBruta() { return fsECF->VendaBruta(); }
double TZIVoECF::TotalCancelamentos() { return fsECF->TotalCancelamentos(); }
double TZIVoECF::TotalCancelamentosEmAberto() { return fsECF->TotalCancelamentosEmAberto(); }
double TZIVoECF::TotalDescontos() { return fsECF->TotalDescontos(); }
double TZIVoECF::TotalAcrescimos() { return fsECF->TotalAcrescimos(); }
double TZIVoECF::TotalCancelamentosISSQN() { return fsECF->TotalCancelamentosISSQN(); }
double TZIVoECF::TotalCancelamentosEmAbertoISSQN() { return fsECF->TotalCancelamentosEmAbertoISSQN(); }
double TZIVoECF::TotalDescontosISSQN() { return fsECF->TotalDescontosISSQN(); }
double TZIVoECF::TotalAcrescimosISSQN() { return fsECF->TotalAcrescimosISSQN(); }
double TZIVoECF::TotalCancelamentosOPNF() { return fsECF->TotalCancelamentosOPNF(); }
double TZIVoECF::TotalDescontosOPNF() { return fsECF->TotalDescontosOPNF(); }
double TZIVoECF::TotalAcrescimosOPNF() { return fsECF->TotalAcrescimosOPNF(); }
double TZIVoECF::TotalSubstituicaoTributaria() { return fsECF->TotalSubstituicaoTributaria(); }
double TZIVoECF::TotalIsencao() { return fsECF->TotalIsencao(); }
double TZIVoECF::TotalNaoTributado() { return fsECF->TotalNaoTributado(); }
double TZIVoECF::TotalSubstituicaoTributariaISSQN() { return fsECF->TotalSubstituicaoTributariaISSQN(); }
double TZIVoECF::TotalIsencaoISSQN() { return fsECF->TotalIsencaoISSQN(); }
double TZIVoECF::TotalNaoTributadoISSQN() { return fsECF->TotalNaoTributadoISSQN(); }
double TZIVoECF::TotalNaoFiscal() { return fsECF->TotalNaoFiscal(); }

void TZIVoECF::CarregaAliquotas() { fsECF->CarregaAliquotas(); }
void TZIVoECF::LerTotaisAliquota() { fsECF->LerTotaisAliquota(); }
void TZIVoECF::CarregaTotalizadoresNaoTributados() { fsECF->CarregaTotalizadoresNaoTributados(); }
void TZIVoECF::CarregaFormasPagamento() { fsECF->CarregaFormasPagamento(); }
void TZIVoECF::LerTotaisFormaPagamento() { fsECF->LerTotaisFormaPagamento(); }
void TZIVoECF::CarregaRelatoriosGerenciais() { fsECF->CarregaRelatoriosGerenciais(); }
void TZIVoECF::CarregaComprovantesNaoFiscais() { fsECF->CarregaComprovantesNaoFiscais(); }
void TZIVoECF::LerTotaisComprovanteNaoFiscal() { fsECF->LerTotaisComprovanteNaoFiscal(); }
void TZIVoECF::CarregaUnidadesMedida() { fsECF->CarregaUnidadesMedida(); }

void TZIVoECF::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    fsECF->AbreNaoFiscal(CPF_CNPJ, Nome, Endereco);
}

void TZIVoECF::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    fsECF->RegistraItemNaoFiscal(CodCNF, Valor, Obs);
}

void TZIVoECF::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    fsECF->SubtotalizaNaoFiscal(DescontoAcrescimo, MensagemRodape);
}

void TZIVoECF::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                        bool ImprimeVinculado)
{
    fsECF->EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, Observacao, ImprimeVinculado);
}

void TZIVoECF::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) { fsECF->FechaNaoFiscal(Observacao, IndiceBMP); }
void TZIVoECF::CancelaNaoFiscal() { fsECF->CancelaNaoFiscal(); }
void TZIVoECF::FechaRelatorio() { fsECF->FechaRelatorio(); }

// ---------------------------------------------------------------------------

namespace {
// 0..9 as "0".."9", 10..34 as "A".."Y", 35 and above as "Z".
QChar DigitoBase36(int Valor)
{
    if (Valor < 10)
        return QChar(u'0' + Valor);
    if (Valor < 35)
        return QChar(u'A' + (Valor - 10));
    return QChar(u'Z');
}
}  // namespace

QString GerarNomeArquivoECF(const QString& RFDID, const QString& NumeroSerie, const QDate& Data)
{
    return AlinhaEsquerda(RFDID, 3, u'1') + AlinhaDireita(Trim(NumeroSerie.right(5)), 5, u'0') + u'.' +
           DigitoBase36(Data.day()) + DigitoBase36(Data.month()) + DigitoBase36(Data.year() % 100);
}

TZIVoECF* ObterComponenteECF(const TZIVoECFClass* Driver)
{
    if (!Driver)
        return nullptr;
    QObject* dono = Driver->Owner();
    if (auto* virtual_ = dynamic_cast<IZIVoECFVirtual*>(dono))
        return virtual_->ECF();
    return qobject_cast<TZIVoECF*>(dono);
}
