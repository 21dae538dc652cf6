#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TGerador;
class TZIVoBlocoX;

// The content of the Bloco X files (one per Z reduction of the fiscal printer, one
// monthly stock position) and their generators: the XML text, signed through the
// owning component's facade when asked, and its saving.

enum TZIVoBlocoX_TipoCodigo { tpcGTIN, tpcEAN, tpcProprio };
enum TZIVoBlocoX_SitTributaria { stIsento, stNaoTributado, stSubstTributaria, stTributado, stISSQN };
enum TZIVoBlocoX_Ippt { ipptProprio, ipptTerceiros };
enum TZIVoBlocoX_ConvenioECF { cecfICMS8501, cecfICMS0909 };
// The layout version of the requirements (02.04, 02.05).
enum TVersaoER { erv0204, erv0205 };

// The texts written for the values ("GTIN", "Tributado pelo ICMS", "Terceiros"); empty outside the lists.
QString TipoCodigoToStr(TZIVoBlocoX_TipoCodigo Valor);
QString SitTributariaToStr(TZIVoBlocoX_SitTributaria Valor);
QString IpptToStr(TZIVoBlocoX_Ippt Valor);

class EZIVoBlocoXException : public Exception {
public:
    using Exception::Exception;
};

struct TZIVoBlocoX_Estabelecimento {
    QString Ie;
    QString Cnpj;
    QString NomeEmpresarial;
};

struct TZIVoBlocoX_PafECF {
    QString NumeroCredenciamento;
    QString NomeComercial;
    QString Versao;
    QString CnpjDesenvolvedor;
    QString NomeEmpresarialDesenvolvedor;
};

struct TZIVoBlocoX_ECF {
    QString NumeroCredenciamento;
    QString NumeroFabricacao;
    QString Tipo;
    QString Marca;
    QString Modelo;
    QString Versao;
    QString Caixa;
};

struct TZIVoBlocoX_Codigo {
    TZIVoBlocoX_TipoCodigo Tipo = tpcGTIN;
    QString CodigoGTIN;
    QString CodigoCEST;
    QString CodigoNCMSH;
    QString CodigoProprio;
};

// One product line (of a totaliser or of the stock).
class TZIVoBlocoX_Produto {
public:
    virtual ~TZIVoBlocoX_Produto() = default;

    TZIVoBlocoX_Codigo Codigo;
    QString Descricao;
    double Quantidade = 0;
    QString Unidade;
    double ValorUnitario = 0;
    TZIVoBlocoX_SitTributaria SituacaoTributaria = stIsento;
    // Percent.
    double Aliquota = 0;
    // True: the price is rounded; false: truncated.
    bool IndicadorArredondamento = false;
    TZIVoBlocoX_Ippt Ippt = ipptProprio;
    // Held, never written: the stock file takes the sign of Quantidade.
    QString SituacaoEstoque;
    double ValorDesconto = 0;
    double ValorAcrescimo = 0;
    double ValorCancelamento = 0;
    double ValorTotalLiquido = 0;
    double ValorTotalAquisicaoMercadoria = 0;
    double QuantidadeTotalAquisicaoMercadoria = 0;
    double ValorTotalICMSDebitoFornecedor = 0;
    double ValorBaseCalculoICMSST = 0;
    double ValorTotalICMSST = 0;
};

// A service line: written with fewer fields under "Servico".
class TZIVoBlocoX_Servico : public TZIVoBlocoX_Produto {};

// An owning list: Add appends a new item, Insert puts one at Indice.
template <typename T>
class TZIVoBlocoX_Lista {
public:
    T* Add()
    {
        FItens.push_back(std::make_unique<T>());
        return FItens.back().get();
    }
    T* Insert(int Indice)
    {
        return FItens.insert(FItens.begin() + Indice, std::make_unique<T>())->get();
    }
    T* Items(int Indice) const { return FItens.at(size_t(Indice)).get(); }
    int Count() const { return int(FItens.size()); }
    void Clear() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItens;
};
using TZIVoBlocoX_Produtos = TZIVoBlocoX_Lista<TZIVoBlocoX_Produto>;
using TZIVoBlocoX_Servicos = TZIVoBlocoX_Lista<TZIVoBlocoX_Servico>;

// One partial totaliser of a Z reduction with its lines.
class TZIVoBlocoX_Totalizador {
public:
    QString Identificacao;
    double Valor = 0;
    TZIVoBlocoX_Produtos Produtos;
    TZIVoBlocoX_Servicos Servicos;
};
using TZIVoBlocoX_Totalizadores = TZIVoBlocoX_Lista<TZIVoBlocoX_Totalizador>;

// A Bloco X file of the component that owns it.
class TZIVoBlocoX_BaseFile {
public:
    explicit TZIVoBlocoX_BaseFile(TZIVoBlocoX* AOwner);
    virtual ~TZIVoBlocoX_BaseFile();
    TZIVoBlocoX_BaseFile(const TZIVoBlocoX_BaseFile&) = delete;
    TZIVoBlocoX_BaseFile& operator=(const TZIVoBlocoX_BaseFile&) = delete;

    // The last text generated and its signed form (empty when it was not signed).
    const QByteArray& XMLOriginal() const { return FXMLOriginal; }
    const QByteArray& XMLAssinado() const { return FXMLAssinado; }

    // Builds XMLOriginal and, with Assinar, XMLAssinado.
    virtual void GerarXML(bool Assinar = false);
    // GerarXML(AAssinar), then the signed text (else the plain one) with CR LF into the file.
    virtual void SaveToFile(const QString& AXmlFileName, bool AAssinar = true);

protected:
    // The text's start: declaration, document element, Mensagem, Estabelecimento and PafEcf.
    void IniciaDocumento(const QString& Raiz);
    // The text kept, signed when asked (docElement Raiz, infElement "Mensagem").
    void ConcluiDocumento(const QString& Raiz, bool Assinar);
    void Grava(const QString& AXmlFileName) const;
    void Texto(const QString& Tag, const QString& Valor, int Min = 0, int Max = 0);

    TZIVoBlocoX* FBlocoX;
    std::unique_ptr<TGerador> FGerador;
    QByteArray FXMLOriginal;
    QByteArray FXMLAssinado;
};

class TZIVoBlocoX_ReducaoZ : public TZIVoBlocoX_BaseFile {
public:
    using TZIVoBlocoX_BaseFile::TZIVoBlocoX_BaseFile;

    QDate DataReferencia;
    QDateTime DataHoraEmissaoReducaoZ;
    int CRZ = 0;
    TZIVoBlocoX_ConvenioECF ConvenioECF = cecfICMS8501;
    int COO = 0;
    int CRO = 0;
    double VendaBrutaDiaria = 0;
    double GT = 0;
    TZIVoBlocoX_Totalizadores TotalizadoresParciais;

    void GerarXML(bool Assinar = false) override;
    void SaveToFile(const QString& AXmlFileName, bool AAssinar = true) override;

private:
    void GerarProduto(const TZIVoBlocoX_Produto& Produto, bool Servico);
};

class TZIVoBlocoX_Estoque : public TZIVoBlocoX_BaseFile {
public:
    using TZIVoBlocoX_BaseFile::TZIVoBlocoX_BaseFile;

    QDate DataReferencia;
    TZIVoBlocoX_Produtos Produtos;

    void GerarXML(bool Assinar = false) override;
    void SaveToFile(const QString& AXmlFileName, bool AAssinar = true) override;
};
