#pragma once

#include "Leitor.h"
#include "NFe.h"

#include <QString>

// The XML reader of an NF-e or NFC-e (layouts 2.00, 3.00, 3.10, 4.00): fills
// a document of the model from the text in Leitor.Arquivo, the inverse of
// TNFeW. It is tolerant: no schema check, every group searched by its name,
// an absent group skipped and an absent tag read as empty or zero, a code
// outside the layout's list turned into a value of its enumeration. Nothing is
// reset first: the fields and lists of groups the text lacks keep what they
// held; each repeated group's list is emptied before it is read. The items and
// everything after them are read from the text narrowed to the system code
// page (a character it lacks arrives as its look-alike or "?").
class TNFeR {
public:
    // NFe is the document to fill; it is not owned.
    explicit TNFeR(TNFe& NFe);
    TNFeR(const TNFeR&) = delete;
    TNFeR& operator=(const TNFeR&) = delete;

    // The tag reader; its Arquivo holds the document's text (UTF-8).
    TLeitor Leitor;
    TNFe& NFe;

    // Reads Leitor.Arquivo into NFe; true. Raises Exception "Não encontrei o
    // atributo: Id" when the Id of infNFe holds no digit and "Não encontrei o
    // atributo: versao" when its versao is absent or no number (after storing
    // the Id); a malformed date, nItem, retTransp cMunFG or forDia dia ends the
    // reading with the conversion's EConvertError, leaving what was read.
    bool LerXml();

private:
    // The header groups, in the order LerXml reads them.
    void LerIde();
    void LerIdeNFref();
    void LerEmit();
    void LerAvulsa();
    void LerDest();
    void LerLocal(const QString& Grupo, TLocalNFe& Local);
    void LerautXML();
    // The items, then Leitor.Arquivo becomes the narrowed text.
    void LerDet();
    // The groups of the item Det read from the det element in Leitor.Grupo.
    void LerDetProd(TDetCollectionItem& Det);
    void LerDetProdComb(TComb& Comb);
    void LerDetImposto(TDetCollectionItem& Det);
    // The groups after the items.
    void LerTotal();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerInfAdic();
    void LerExporta();
    void LerCompra();
    void LerCana();
    void LerinfRespTec();
    // The signature values, infNFeSupl and protNFe.
    void LerAssinatura();
    void LerInfNFeSupl();
    void LerProtNFe();

    // The document's version compared with a threshold.
    bool VersaoMinima(double Versao) const { return NFe.infNFe.Versao() >= Versao; }

    // The quote of the attributes: '"' when the text holds versao=" anywhere,
    // else the apostrophe; it cuts the items.
    QChar FAspas = u'"';
};
