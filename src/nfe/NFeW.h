#pragma once

#include "Conversao.h"
#include "Gerador.h"
#include "NFe.h"

#include <QString>

// Alert texts of the NF-e writer's own checks (the tag writer adds its size
// and presence alerts).
inline const QString ERR_MSG_MAXIMO_OCORRENCIAS =
    QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
inline const QString ERR_MSG_PERIODO_INVALIDO = QStringLiteral("Periodo inválido");
inline const QString ERR_MSG_MODELO_INVALIDO = QStringLiteral("Modelo de documento inválido");

// The recipient's name written in the homologation environment.
inline const QString NOME_DEST_HOMOLOGACAO = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// The options of the NF-e writer.
struct TNFeWOpcoes {
    // nro of the addresses trimmed and, of one or two digits, padded to three.
    bool AjustarTagNro = true;
    // Model 55: an item with a non-taxed IPI situation still gets its IPI group.
    bool GerarTagIPIparaNaoTributado = true;
    // The text form is built alongside the XML.
    bool GerarTXTSimultaneamente = false;
    // The municipality code or name of enderEmit, enderDest and retirada
    // completed from the municipality files.
    bool NormatizarMunicipios = false;
    // When the Signature group is written.
    TpcnTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    // Folder of the municipality files; empty is the default folder.
    QString PathArquivoMunicipios;
    // State and SUFRAMA registrations checked.
    bool ValidarInscricoes = false;
    // The ISSQN service item checked against the service list.
    bool ValidarListaServicos = false;
    // nFat, vOrig, vDesc and vLiq of fat mandatory from layout 4.00.
    bool CamposFatObrigatorios = true;
    // pST and vICMSSubstituto of the retained ICMS written also when zero.
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
};

// The XML writer of an NF-e or NFC-e: writes the document of the model in the
// published layout (versions 2.00, 3.10, 4.00) through its tag writer, with
// the text form alongside when asked. Writing never stops on content: every
// problem is an alert of Gerador, the text is complete, the answer says
// whether alerts exist. A writer and its document are used by one thread.
class TNFeW {
public:
    // NFe is the document to write; it is not owned.
    explicit TNFeW(TNFe& NFe);
    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    TGerador Gerador;
    TNFe& NFe;
    TNFeWOpcoes Opcoes;
    // The technical responsible's code and its id, only for the hash of infRespTec.
    int IdCSRT = 0;
    QString CSRT;

    // Writes the document into Gerador.ArquivoFormatoXML (and ArquivoFormatoTXT):
    // the access key first (infNFe.ID, Ide.cDV and Ide.cNF are stored back), then
    // NFe with its groups, infNFeSupl, Signature, and within nfeProc with the
    // protocol when procNFe.nProt is set. True when no alert was recorded.
    // Raises EZIVoDFeException for a numeric code below -2, before writing.
    bool GerarXml();
    // The digits of infNFe.ID followed by "-nfe.xml".
    QString ObterNomeArquivo() const;

protected:
    // The group writers, in the order GerarXml calls them.
    void GerarIde();
    void GerarIdeNFref();
    void GerarRefNF(const TRefNF& Ref);
    void GerarRefNFP(const TRefNFP& Ref);
    void GerarRefECF(const TRefECF& Ref);
    void GerarEmit();
    void GerarEmitEnderEmit();
    void GerarAvulsa();
    void GerarDest();
    // Answers the state written in enderDest.
    QString GerarDestEnderDest();
    void GerarRetirada();
    void GerarEntrega();
    void GerarautXML();
    // The items: det with prod, imposto, impostoDevol and infAdProd each.
    void GerarDet();
    // The groups of the item NFe.Det[i], each at the tag writer's current position.
    void GerarDetProd(int i);
    void GerarDetProdDI(int i);
    void GerarDetProddetExport(int i);
    void GerarDetProdrastro(int i);
    void GerarDetProdVeicProd(int i);
    void GerarDetProdmed(int i);
    void GerarDetProdarma(int i);
    void GerarDetProdcomb(int i);
    void GerarDetImposto(int i);
    // The ICMS group (N01): the Simples Nacional variant by CSOSN when
    // Emit.CRT is crtSimplesNacional, else the variant of the CST.
    void GerarDetImpostoICMS(int i);
    // IPI; an empty cEnq is stored as "999" in the document first.
    void GerarDetImpostoIPI(int i);
    void GerarDetImpostoII(int i);
    void GerarDetImpostoPIS(int i);
    void GerarDetImpostoPISST(int i);
    void GerarDetImpostoCOFINS(int i);
    void GerarDetImpostoCOFINSST(int i);
    void GerarDetImpostoISSQN(int i);
    void GerarDetImpostoICMSUFDest(int i);
    void GerarDetImpostoDevol(int i);
    void GerarTotal();
    // The groups of total, in the order GerarTotal writes them.
    void GerarTotalICMSTotal();
    void GerarTotalISSQNtot();
    void GerarTotalretTrib();
    void GerarTransp();
    // The groups of transp, in the order GerarTransp writes them.
    void GerarTranspTransporta();
    void GerarTranspRetTransp();
    void GerarTranspVeicTransp();
    void GerarTranspReboque();
    void GerarTranspVol();
    // The seals of the volume NFe.Transp.Vol[i].
    void GerarTranspVolLacres(int i);
    // cobr with fat and the dup groups.
    void GerarCobr();
    void GerarCobrFat();
    void GerarCobrDup();
    // The payments: one pag with detPag lines and vTroco from layout 4.00,
    // one pag per payment before.
    void GerarPag();
    // tPag, vPag and the card group of one payment.
    void GerarPagamento(const TpagCollectionItem& Pagamento);
    // infAdic with obsCont, obsFisco and procRef.
    void GerarInfAdic();
    void GerarInfAdicObsCont();
    void GerarInfAdicObsFisco();
    void GerarInfAdicProcRef();
    void GerarExporta();
    void GerarCompra();
    // cana with forDia and deduc.
    void GerarCana();
    void GerarCanaFordia();
    void GerarCanaDeduc();
    // infRespTec; idCSRT and hashCSRT from IdCSRT, CSRT and the access key.
    void GerarinfRespTec();
    void GerarInfNFeSupl();
    // The text form's layout table of FVersao (empty for a version it lacks).
    QStringList LayoutTXT() const;

    // The document version compared with a threshold (2.00 when not set).
    bool VersaoMinima(double Versao) const { return NFe.infNFe.Versao() >= Versao; }
    // The field kinds of the taxes and totals: an amount (tcDe2, 1 to 15) and
    // a rate (tcDe4 with maximum 7 while FUsar_tcDe4, else tcDe2 with maximum 5).
    void wCampoValor(const QString& ID, const QString& TAG, int Ocorrencias, Currency Valor, const QString& Descricao);
    void wCampoAliquota(const QString& ID, const QString& TAG, int Ocorrencias, Currency Valor,
                        const QString& Descricao);
    // A date-time with the offset of the document's state: 25 characters.
    QString DataHoraComOffset(const QDateTime& DataHora) const;

    // Rates with four decimals (layout 3.10 on) or two.
    bool FUsar_tcDe4 = false;
    // "2.00", "3.10", "4.00": the layout of the text form.
    QString FVersao;
    // The access key of the latest GerarXml.
    QString FChaveNFe;

private:
    // Writes the fields of one item's ICMS variant.
    class TEscritorICMS;
    // Writes PIS and COFINS, whose groups have the same shape.
    class TEscritorContribuicoes;

    struct TMunicipio {
        int cMun;
        QString xMun;
        QString UF;
    };
    // The municipality of an address as written: a foreign one (cPais neither
    // 0 nor 1058) as 9999999, "EXTERIOR", "EX"; with NormatizarMunicipios a
    // missing code or name from the municipality files.
    TMunicipio Normatizar(int cMun, const QString& xMun, const QString& UF, int cPais) const;
    // cMun, xMun and UF with their checks, under the ids Prefixo + the suffixes.
    void GerarMunicipio(const QString& IdMun, const QString& IdNome, const QString& IdUF, const TMunicipio& Mun);
    // retirada (F) or entrega (G).
    void GerarLocal(const TLocalNFe& Local, const QString& Grupo, QChar Letra, const TMunicipio& Mun);
    // The country check of cPais.
    void ConfereCodigoPais(const QString& ID, int cPais);
};
