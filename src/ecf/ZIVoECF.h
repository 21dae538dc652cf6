#pragma once

// The fiscal printer component TZIVoECF: the one object through which the program
// drives the fiscal printer. It owns the port (device) and one driver, chosen by
// Modelo, and forwards the operations to the driver.

#include "ZIVoECFClass.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <memory>

class TZIVoECF : public QObject {
    Q_OBJECT
public:
    // The device on port "COM1" and the base driver (ecfNenhum).
    explicit TZIVoECF(QObject* AOwner = nullptr);
    ~TZIVoECF() override;

    // The port shared with every driver the component creates.
    TZIVoDevice* Device() const { return fsDevice.get(); }
    // The current driver.
    TZIVoECFClass* ECF() const { return fsECF; }

    TZIVoECFModelo Modelo() const { return fsModelo; }
    // A new value creates that model's driver (from the driver registry) in place of the
    // current one; a value without a registered driver raises EZIVoECFErro and changes nothing.
    void SetModelo(TZIVoECFModelo Valor);

    // Look of the drivers' wait window: background (the palette's highlight colour by
    // default), font (the application's) and the colour of its text and frame (the
    // palette's window text colour).
    QColor FormMsgColor() const { return fsFormMsgColor; }
    void SetFormMsgColor(const QColor& Valor) { fsFormMsgColor = Valor; }
    QFont FormMsgFonte() const { return fsFormMsgFonte; }
    void SetFormMsgFonte(const QFont& Valor) { fsFormMsgFonte = Valor; }
    QColor FormMsgCorFonte() const { return fsFormMsgCorFonte; }
    void SetFormMsgCorFonte(const QColor& Valor) { fsFormMsgCorFonte = Valor; }

    // ---- readings (forwarded to the driver)
    QDateTime DataHora();
    QString NumSerie();
    QString NumSerieMFD();
    QString NumECF();
    QString NumLoja();
    QDateTime DataMovimento();
    QString NumCOOInicial();
    QString NumCupom();
    QString NumGNF();
    QString NumCRO();
    QString NumCRZ();
    QString NumCCF();
    QString NumCDC();
    QString NumCFC();
    QString NumGRG();
    QString NumGNFC();
    QString NumCFD();
    QString NumNCN();
    QString NumCCDC();
    double GrandeTotal();
    double VendaBruta();
    double TotalCancelamentos();
    double TotalCancelamentosEmAberto();
    double TotalDescontos();
    double TotalAcrescimos();
    double TotalCancelamentosISSQN();
    double TotalCancelamentosEmAbertoISSQN();
    double TotalDescontosISSQN();
    double TotalAcrescimosISSQN();
    double TotalCancelamentosOPNF();
    double TotalDescontosOPNF();
    double TotalAcrescimosOPNF();
    double TotalSubstituicaoTributaria();
    double TotalIsencao();
    double TotalNaoTributado();
    double TotalSubstituicaoTributariaISSQN();
    double TotalIsencaoISSQN();
    double TotalNaoTributadoISSQN();
    double TotalNaoFiscal();

    // ---- tables (forwarded to the driver)
    void CarregaAliquotas();
    void LerTotaisAliquota();
    void CarregaTotalizadoresNaoTributados();
    void CarregaFormasPagamento();
    void LerTotaisFormaPagamento();
    void CarregaRelatoriosGerenciais();
    void CarregaComprovantesNaoFiscais();
    void LerTotaisComprovanteNaoFiscal();
    void CarregaUnidadesMedida();

    // ---- documents (forwarded to the driver)
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco);
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs);
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape);
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado);
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP);
    void CancelaNaoFiscal();
    void FechaRelatorio();

private:
    std::unique_ptr<TZIVoDevice> fsDevice;
    TZIVoECFClass* fsECF = nullptr;
    TZIVoECFModelo fsModelo = ecfNenhum;
    QColor fsFormMsgColor;
    QFont fsFormMsgFonte;
    QColor fsFormMsgCorFonte;
};

// The per-day file name of one printer, twelve characters: RFDID cut or filled with "1"
// to 3, the last 5 characters of NumeroSerie trimmed and filled with "0" on the left,
// ".", and day, month and two-digit year each as one base-36 digit ("Z" from 35 up).
// ("BE", "...12345", 13/12/2026) gives "BE112345.DCQ".
QString GerarNomeArquivoECF(const QString& RFDID, const QString& NumeroSerie, const QDate& Data);

// The component a driver works for: for a driver of the virtual printer the component
// linked to it, for any other its owner; null for null.
TZIVoECF* ObterComponenteECF(const TZIVoECFClass* Driver);
