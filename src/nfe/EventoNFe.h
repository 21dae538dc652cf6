#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Currency.h"
#include "Exception.h"
#include "ValorCampo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The data of an NF-e event (cancellation, correction letter, recipient's
// manifestation, EPEC, extension requests, cancellation by substitution) and
// of the authority's answer to it. Written by TEventoNFe, read by
// TRetEventoNFe; every class owns its groups and lists and copies them whole.

// The error of the event messages.
class EventoException : public Exception {
public:
    using Exception::Exception;
};

// The conditions of use every correction letter carries.
extern const QString XCONDUSO_CCE;

// The short description of a kind ("Cancelamento"); empty for a kind without one.
QString DescEventoDe(TpcnTpEvento Tipo);
// The long description of a kind ("CANCELAMENTO DE NF-e"); "Não Definido" for a kind without one.
QString DescricaoTipoEventoDe(TpcnTpEvento Tipo);

// The recipient of an EPEC.
class TDestinatario : public TGrupoNFe<TDestinatario> {
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

// One item of an extension request.
class TitemPedidoCollectionItem : public TGrupoNFe<TitemPedidoCollectionItem> {
public:
    int numItem = 0;
    Currency qtdeItem;
};
using TitemPedidoCollection = TColecao<TitemPedidoCollectionItem>;

// detEvento: the detail of one event.
class TDetEvento : public TGrupoNFe<TDetEvento> {
public:
    TDetEvento();

    // Kept for callers; the writer does not use them.
    QString versao;
    QString descEvento;
    QString xCorrecao;
    // The conditions of use of a CC-e; an empty text stores XCONDUSO_CCE.
    const QString& xCondUso() const { return FxCondUso; }
    void SetxCondUso(const QString& Valor);
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TpcnTipoAutor tpAutor = taEmpresaEmitente;
    QString verAplic;
    QString chNFeRef;
    QDateTime dhEmi = TValorCampo::DataHoraZero();
    TpcnTipoNFe tpNF = tnEntrada;
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;

private:
    QString FxCondUso;
};

// infEvento: one event.
class TInfEvento : public TGrupoNFe<TInfEvento> {
public:
    QString id;
    // The value set, or, while 0, the state code of the key's first two digits
    // (0 when they are no number).
    int cOrgao() const;
    void SetcOrgao(int Valor) { FcOrgao = Valor; }
    TpcnTipoAmbiente tpAmb = taProducao;
    QString CNPJ;
    QString chNFe;
    QDateTime dhEvento = TValorCampo::DataHoraZero();
    TpcnTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // The short description of tpEvento.
    QString DescEvento() const { return DescEventoDe(tpEvento); }
    // The six-digit code of tpEvento; empty when it has none.
    QString TipoEvento() const;
    // The long description of a kind.
    static QString DescricaoTipoEvento(TpcnTpEvento Tipo) { return DescricaoTipoEventoDe(Tipo); }

private:
    int FcOrgao = 0;
};

// A key named as pending in an answer.
class TRetchNFePendCollectionItem : public TGrupoNFe<TRetchNFePendCollectionItem> {
public:
    QString ChavePend;
};
using TRetchNFePendCollection = TColecao<TRetchNFePendCollectionItem>;

// The authority's answer to one event.
class TRetInfEvento : public TGrupoNFe<TRetInfEvento> {
public:
    QString Id;
    // Set by the caller that stores the event.
    QString NomeArquivo;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TpcnTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento = TValorCampo::DataHoraZero();
    QString nProt;
    TRetchNFePendCollection chNFePend;
    // The whole infEvento element of the answer.
    QByteArray XML;
};
