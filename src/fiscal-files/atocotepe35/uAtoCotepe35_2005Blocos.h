#pragma once

#include <QString>

// Enumerations of the Ato COTEPE/ICMS 35/05 file (Nota Legal of the Federal District) and
// the texts its fields carry. Several names are also names of the SPED Fiscal writer, so
// everything of this writer lives in the namespace AtoCotepe35.
namespace AtoCotepe35 {

// Whether a block has records below its opening record: "0" with data, "1" without.
enum TAC3505IndicadorMovimento { imovComDados, imovSemDados };
enum TAC3505TipoOperacao { toperEntradaAquisicao, toperSaidaPrestacao };
enum TAC3505Emitente { emitEmissaoPropria, emitTerceiros };
enum TAC3505TipoPagamento { tpVista, tpPrazo };
// Situation of a document: "00" to "08", "50" to "56", "58", "59" (there is no "57").
enum TAC3505SituacaoDocto {
    sdctoRegular, sdctoRegularExtemp, sdctoCancelado, sdctoCancelCupomAnterior, sdctoCanceladoExtemp,
    sdctoDesfazimentoNegocio, sdctoDoctoReferenciado, sdctoDoctoRegularSimples, sdctoDoctoRegularSimplesExtemp,
    sdctoLancDoctoRegular, sdctoLancDoctoRegularExtemp, sdctoLancDoctoCancelado, sdctoLancCancelCupomAnterior,
    sdctoLancDoctoCanceladoExtemp, sdctoLancDesfazimentoNegocio, sdctoLancDoctoReferenciado,
    sdctoLancDoctoOutrasSituacoesRepercussaoNula, sdctoLancDoctoRepercussaoNegativa
};
// Fiscal code of a service: the four digits of the name.
enum TAC3505CodFiscalPrestServico {
    cfps8001, cfps8002, cfps8003, cfps8004, cfps8005, cfps8006, cfps8007,
    cfps9001, cfps9002, cfps9003, cfps9004, cfps9005, cfps9006, cfps9007,
    cfps9101, cfps9102, cfps9103, cfps9104, cfps9105, cfps9106, cfps9107,
    cfps9201, cfps9202, cfps9203, cfps9204
};
// Kind of credit title: "00" to "03", "99".
enum TAC3505TituloCredito { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
// Kind of cargo transport: "0" to "5", "9".
enum TAC3505TipoTransporteCarga {
    tcRodoviario, tcFerroviario, tcRodoFerroviario, tcAquaviario, tcDutoviario, tcAereo, tcOutro
};

// Held by records that are never written.
enum TAC3505TipoFrete { tfEmitente, tfDestinatario };
enum TAC3505IndMovRealSimbol { imovReal, imovSimbolica };
enum TAC3505CodigoTributacaoIPI {
    ctIpiEntradaRecuperacaCredito, ctIpiEntradaAliqZero, ctIpiEntradaIsenta, ctIpiEntradaNaoTributada,
    ctIpiEntradaImune, ctIpiEntradaComSuspensao, ctIpiOutrasEntradas, ctIpiSaidaTributada, ctIpiSaidaAliqZero,
    ctIpiSaidaIsenta, ctIpiSaidaNaoTributada, ctIpiSaidaImune, ctIpiSaidaComSuspensao, ctIpiOutrasSaidas
};
enum TAC3505BaseCalculoProdFarmaceutico { bcPrecoTabeladoOuMaximo, bcListaNegativa, bcListaPositiva, bcListaNeutra };
enum TAC3505IndicadorTipoArmaFogo { itpArmaUsoPermitido, itpArmaUsoRestrito };
enum TAC3505TipoOperacaoVeiculo { tovVendaConcessionaria, tovFaturamentoDireto, tovVendaDireta, tovOutras };
enum TAC3505TipoLigacaoEletrica { tleMonofasico, tleBifasico, tleTrifasico };
enum TAC3505InicadorGrupoTensao {
    igtA1AltaTensao, igtA2AltaTensao, igtA3AltaTensao, igtA3aAltaTensao, igtA4AltaTensao,
    igtASAltaTensaoSubterranea, igtB1Residencial, igtB1ResidencialBaixaRenda, igtB2Rural,
    igtB2CooperativaEletrRural, igtB2SistemaPublicoIrrigacao, igtB3DemaisClasses, igtB4aIlumPublicaRedeDistrib,
    igtB4bIlumPublicaBulboLampada
};
enum TAC3505TipoReceita { trPropria, trTerceiros };

// The field texts; "" for a value outside the table.
QString SituacaoDoctoToStr(TAC3505SituacaoDocto Valor);
QString CodFiscalPrestServicoToStr(TAC3505CodFiscalPrestServico Valor);
QString TituloCreditoToStr(TAC3505TituloCredito Valor);
QString TipoTransporteCargaToStr(TAC3505TipoTransporteCarga Valor);

// A document whose situation code is one of "02, 03, 04, 05, 52, 53, 54, 55": its date
// is left out and its values marked empty when zero are.
bool DocumentoCancelado(TAC3505SituacaoDocto Valor);

// Base of the opening records A001, C001 and 9001.
class TOpenBlocos {
public:
    explicit TOpenBlocos(TAC3505IndicadorMovimento Inicial = imovComDados) : IND_MOV(Inicial) {}
    virtual ~TOpenBlocos() = default;
    TAC3505IndicadorMovimento IND_MOV;
};

}  // namespace AtoCotepe35
