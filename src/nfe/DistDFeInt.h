#pragma once

#include "Conversao.h"
#include "Gerador.h"

#include <QString>

// The request distDFeInt of the distribution of documents addressed to a
// taxpayer, for any document type: the tags that differ between types are
// given at creation.
class TDistDFeInt {
public:
    // AVersao: the version attribute; ANameSpace: the namespace attribute text
    // (xmlns="..."); AtagGrupoMsg: the enclosing message tag (none when empty);
    // AtagconsChDFe and AtagchDFe: the key query group and its key field;
    // AGerarcUFAutor: whether cUFAutor is written.
    TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor);
    TDistDFeInt(const TDistDFeInt&) = delete;
    TDistDFeInt& operator=(const TDistDFeInt&) = delete;

    // The XML ends up in Gerador.ArquivoFormatoXML.
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;

    // Writes the request with one query group: NSU, else Chave, else ultNSU;
    // true when the writer recorded no alert.
    bool GerarXML();
    // The local date and time "yyyymmddhhnnss" + "-con-dist-dfe.xml".
    QString ObterNomeArquivo() const;

private:
    QString FVersao;
    QString FNameSpace;
    QString FtagGrupoMsg;
    QString FtagconsChDFe;
    QString FtagchDFe;
    bool FGerarcUFAutor;
};
