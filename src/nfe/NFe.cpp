/*
 * Gives the NF-e document its version text, its starting country values and its full copy, which
 * runs group by group through each group's own Assign.
 */
#include "NFe.h"

#include "Formatacao.h"

namespace {
constexpr int cPaisBrasil = 1058;
}

double TInfNFe::Versao() const { return FVersao <= 0 ? 2 : FVersao; }

QString TInfNFe::VersaoStr() const
{
    TFormatSettings Formato;
    // Set explicitly so that the text has "." whatever separator the settings start with: a stored
    // 3.1 gives versao="3.10", and 0 gives versao="2.00".
    Formato.DecimalSeparator = u'.';
    return QStringLiteral("versao=\"") + FormatFloat(QStringLiteral("0.00"), Versao(), Formato) + u'"';
}

TNFe::TNFe()
{
    Emit.EnderEmit.cPais = cPaisBrasil;
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = cPaisBrasil;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
}

// A member added to TNFe needs its own line here, or copies will silently keep their old value for
// it.
void TNFe::Assign(const TNFe& Origem)
{
    infNFe.Assign(Origem.infNFe);
    Ide.Assign(Origem.Ide);
    Emit.Assign(Origem.Emit);
    Avulsa.Assign(Origem.Avulsa);
    Dest.Assign(Origem.Dest);
    Retirada.Assign(Origem.Retirada);
    Entrega.Assign(Origem.Entrega);
    autXML.Assign(Origem.autXML);
    Det.Assign(Origem.Det);
    Total.Assign(Origem.Total);
    Transp.Assign(Origem.Transp);
    Cobr.Assign(Origem.Cobr);
    pag.Assign(Origem.pag);
    InfAdic.Assign(Origem.InfAdic);
    exporta.Assign(Origem.exporta);
    compra.Assign(Origem.compra);
    cana.Assign(Origem.cana);
    infNFeSupl.Assign(Origem.infNFeSupl);
    signature.Assign(Origem.signature);
    procNFe.Assign(Origem.procNFe);
    infRespTec.Assign(Origem.infRespTec);
}
