#pragma once

// The TicketCar client: requests in the line format with fields of their own (500 to
// 522), the manager program started afresh for each one, a return file with the
// outcome (517) and an answer with the receipt as numbered quoted lines (514, 515).

#include "ZIVoTEFDProprio.h"

#include <functional>

// The item being paid; every value comes in as zero or empty.
using TZIVoTEFDTicketCarObtemDadosVenda =
    std::function<void(int& NumGNF, int& NumCOO, int& NumCNF, int& CodProduto, int& IndProdServ, int& IndISS,
                       int& PosTotalizador, QString& CodTCS, QString& DescricaoProduto, double& QuantProduto,
                       double& VlrDesconto, double& VlrUnitario)>;
// The request lines of a price update.
using TZIVoTEFDTicketCarObtemListaProdutos = std::function<void(QStringList& Linhas)>;

class TZIVoTEFDTicketCar : public TZIVoTEFDClassProprio {
public:
    explicit TZIVoTEFDTicketCar(QObject* AOwner);

    // The manager program (kept as written).
    QString GPExeName() const { return fGPExeName; }
    void SetGPExeName(const QString& Valor) { fGPExeName = Valor; }
    int NumLoja() const { return fNumLoja; }
    void SetNumLoja(int Valor) { fNumLoja = Valor; }
    int NumCaixa() const { return fNumCaixa; }
    void SetNumCaixa(int Valor) { fNumCaixa = Valor; }
    bool AtualizaPrecos() const { return fAtualizaPrecos; }
    void SetAtualizaPrecos(bool Valor) { fAtualizaPrecos = Valor; }
    TZIVoTEFDTicketCarObtemDadosVenda OnObtemDadosVenda;
    TZIVoTEFDTicketCarObtemListaProdutos OnObtemListaProdutos;

    // The last return file and answer read.
    const TZIVoTEFDArquivo& ConteudoRetorno() const { return fRetorno; }
    const TZIVoTEFDArquivo& ConteudoResposta() const { return fResposta; }

    void AtivarGP() override;


protected:
    // A failed exchange raises: a CRT never answers false.
    bool ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor) override;
    TZIVoTEFDResp* NovaRespostaPendente() const override { return new TZIVoTEFDRespTicketCar; }

private:
    bool EnviarRequisicao(const QString& Operacao, double Valor);
    bool AguardarResposta();

    QString fGPExeName;
    int fNumLoja = 0, fNumCaixa = 0;
    bool fAtualizaPrecos = false;
    TZIVoTEFDArquivo fRetorno, fResposta;
};
