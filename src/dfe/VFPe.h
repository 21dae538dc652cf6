#pragma once

#include "ZIVoIntegrador.h"

#include <QByteArray>
#include <QString>

// The messages of VFP-e, the validator of card payments reached through the state's
// integrator (component "VFP-e"). Requests give their command XML (AsXMLString:
// Windows-1252 bytes, no indentation); answers read the integrator's answer when
// their XML is set.

// --- Requests ----------------------------------------------------------------

// Method "EnviarPagamento": announces a card payment.
class TEnviarPagamento {
public:
    TEnviarPagamento() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador;
    QString ChaveRequisicao;
    QString Estabelecimento;
    QString SerialPOS;
    QString CNPJ;
    double IcmsBase = 0;
    double ValorTotalVenda = 0;
    bool HabilitarMultiplosPagamentos = false;
    bool HabilitarControleAntiFraude = false;
    QString CodigoMoeda;
    bool EmitirCupomNFCE = false;
    QString OrigemPagamento;

    // Identificador, the keys, establishment, serial, CNPJ and the two amounts; the
    // switches, CodigoMoeda and OrigemPagamento keep their values.
    void Clear();
    QByteArray AsXMLString() const;
    // Reads the request back from XML of direct elements ("identificador",
    // "chaveAcessoValidador", ...); EConvertError when "identificador" is no number.
    void SetAsXMLString(const QByteArray& XML);
};

// Method "EnviarStatusPagamento": the payment data after the card transaction.
class TStatusPagamento {
public:
    TStatusPagamento() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador;
    QString CodigoAutorizacao;
    QString Bin;
    QString DonoCartao;
    QString DataExpiracao;
    QString InstituicaoFinanceira;
    int Parcelas = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    int UltimosQuatroDigitos = 0;

    void Clear();
    QByteArray AsXMLString() const;
};

// Method "VerificarStatusValidador": the validator's state of a queued payment.
class TVerificarStatusValidador {
public:
    TVerificarStatusValidador() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString CNPJ;

    void Clear();
    QByteArray AsXMLString() const;
};

// Method "RespostaFiscal": the fiscal document of a payment.
class TRespostaFiscal {
public:
    TRespostaFiscal() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString ChaveAcesso;
    QString Nsu;
    QString NumerodeAprovacao;
    QString Bandeira;
    QString Adquirente;
    QString CNPJ;
    QString ImpressaoFiscal;
    QString NumeroDocumento;

    void Clear();
    QByteArray AsXMLString() const;
};

// --- Answers -----------------------------------------------------------------

// What every answer has: the integrator's status block and the text it was read from.
class TRespostaVFPe {
public:
    virtual ~TRespostaVFPe() = default;
    TIntegradorResposta IntegradorResposta;

    QByteArray XML() const { return FXML; }
    // Stores the text and reads it.
    void SetXML(const QByteArray& Valor);
    void SetAsXMLString(const QByteArray& Valor) { SetXML(Valor); }

protected:
    // Reads the text (UTF-8) into the answer.
    virtual void LerXml(const QByteArray& Texto) = 0;

private:
    QByteArray FXML;
};

class TRespostaPagamento : public TRespostaVFPe {
public:
    TRespostaPagamento() { Clear(); }
    int IDPagamento = 0;
    QString Mensagem;
    QString StatusPagamento;
    QString Retorno;
    void Clear();

protected:
    void LerXml(const QByteArray& Texto) override;
};

class TRespostaStatusPagamento : public TRespostaVFPe {
public:
    TRespostaStatusPagamento() { Clear(); }
    QString Retorno;
    void Clear();

protected:
    void LerXml(const QByteArray& Texto) override;
};

class TRespostaVerificarStatusValidador : public TRespostaVFPe {
public:
    TRespostaVerificarStatusValidador() { Clear(); }
    QString CodigoAutorizacao;
    QString Bin;
    QString DonoCartao;
    QString DataExpiracao;
    QString InstituicaoFinanceira;
    int Parcelas = 0;
    int UltimosQuatroDigitos = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    QString Retorno;
    // Every property but XML.
    void Clear();

protected:
    void LerXml(const QByteArray& Texto) override;
};

class TRetornoRespostaFiscal : public TRespostaVFPe {
public:
    TRetornoRespostaFiscal() { Clear(); }
    QString IdRespostaFiscal;
    void Clear();

protected:
    void LerXml(const QByteArray& Texto) override;
};
