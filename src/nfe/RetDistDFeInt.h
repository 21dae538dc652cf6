#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Currency.h"
#include "Leitor.h"
#include "ValorCampo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Summary of a distributed document.
class TresDFe : public TGrupoNFe<TresDFe> {
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi = TValorCampo::DataHoraZero();
    TpcnTipoNFe tpNF = tnEntrada;
    Currency vNF;
    QString digVal;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;
    TSituacaoDFe cSitDFe = snAutorizado;
};

// Summary of a distributed event.
class TresEvento : public TGrupoNFe<TresEvento> {
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento = TValorCampo::DataHoraZero();
    TpcnTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;
};

// The CT-e named by an event.
class TDetEventoCTe : public TGrupoNFe<TDetEventoCTe> {
public:
    QString chCTe;
    TpcteModal modal = mdRodoviario;
    QDateTime dhEmi = TValorCampo::DataHoraZero();
    QString nProt;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
};

// The emitter named by an event.
class TDetEventoEmit : public TGrupoNFe<TDetEventoEmit> {
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TprocEvento_DetEvento : public TGrupoNFe<TprocEvento_DetEvento> {
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit;  // element emit (a keyword of Qt)
};

class TprocEvento_RetInfEvento : public TGrupoNFe<TprocEvento_RetInfEvento> {
public:
    QString Id;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TpcnTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento = TValorCampo::DataHoraZero();
    QString nProt;
};

// A distributed event with its answer.
class TprocEvento : public TGrupoNFe<TprocEvento> {
public:
    QString Id;
    int cOrgao = 0;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento = TValorCampo::DataHoraZero();
    TpcnTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

// One distributed document.
class TdocZipCollectionItem : public TGrupoNFe<TdocZipCollectionItem> {
public:
    QString NSU;
    TSchemaDFe schema = schresNFe;
    // The Base64 content as received.
    QString InfZip;
    // The unpacked document element, with an XML declaration in front when it had none.
    QString XML;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
};
using TdocZipCollection = TColecao<TdocZipCollectionItem>;

// Reads the answer retDistDFeInt of a document type (AtpDFe: "NFe", "CTe",
// ...): each docZip is decoded (Base64), unpacked (gzip, zlib or zip) and
// summarised.
class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(const QString& AtpDFe);
    TRetDistDFeInt(const TRetDistDFeInt&) = delete;
    TRetDistDFeInt& operator=(const TRetDistDFeInt&) = delete;

    // Its Arquivo holds the answer.
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp = TValorCampo::DataHoraZero();
    QString ultNSU;
    QString maxNSU;
    // A copy of the whole answer.
    QByteArray XML;
    // Assigning another list copies its items.
    TdocZipCollection docZip;

    // False without retDistDFeInt. A document that cannot be decoded or
    // unpacked, or an unknown schema, raises Exception with the same message;
    // the items read until then, the broken one included, stay in docZip.
    bool LerXml();
    // Loads the file into Leitor.Arquivo and reads it.
    bool LerXMLFromFile(const QString& CaminhoArquivo);

private:
    void LerDocumento(TdocZipCollectionItem& Item, const QByteArray& Documento);
    void LerResumo(TdocZipCollectionItem& Item, TLeitor& L);
    void LerResumoEvento(TdocZipCollectionItem& Item, TLeitor& L);
    void LerProcessado(TdocZipCollectionItem& Item, TLeitor& L);
    void LerProcEvento(TdocZipCollectionItem& Item, TLeitor& L);

    QString FtpDFe;
};

// The bytes of a compressed document: gzip, zlib or zip (its first entry),
// recognised by the leading bytes. Raises Exception for anything else and
// for damaged data.
QByteArray DescompactarDFe(const QByteArray& Dados);
