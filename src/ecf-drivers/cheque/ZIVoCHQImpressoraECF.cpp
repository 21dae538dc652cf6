#include "ZIVoCHQImpressoraECF.h"

#include "CodePage.h"
#include "Exception.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"

TZIVoCHQImpressoraECF::TZIVoCHQImpressoraECF(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpDevice->SetPorta(QString());
    fpModeloStr = QStringLiteral("ECF 2 estações");
}

TZIVoECF* TZIVoCHQImpressoraECF::ECFLigado() const
{
    if (!fpECF)
        throw Exception(QStringLiteral(
            "Para Imp.Cheques \"chqImpressoraECF\", ZIVoCHQ deve estar ligado a um componente ZIVoECF"));
    return fpECF;
}

void TZIVoCHQImpressoraECF::Ativar()
{
    if (!ECFLigado()->Ativo())
        throw Exception(QStringLiteral("Para usar Imp.Cheques \"chqImpressoraECF\", ZIVoECF deve estar Ativo"));
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQImpressoraECF::ImprimirCheque()
{
    // The texts are held as the bytes of the cheque's code page; the fiscal printer
    // takes them as texts of the system code page.
    ECFLigado()->ImprimeCheque(fpBanco, fpValor, DecodificaPagina(fpFavorecido, cpSistema),
                         DecodificaPagina(fpCidade, cpSistema), fpData, DecodificaPagina(fpObservacao, cpSistema));
}

bool TZIVoCHQImpressoraECF::ChequePronto() { return ECFLigado()->ChequePronto(); }
