// The transport group transp: freight modality, carrier, ICMS withheld on
// the transport, vehicle, trailers, wagon or ferry, volumes and their seals.
#include "NFeW.h"
#include "NFeWInterno.h"

#include "FormatoNFe.h"
#include "Textos.h"

using namespace NFeWInterno;

namespace {
// GerarVeiculo uses these for the vehicle and the trailers alike, so an alert on either reads the
// same and differs only by its id.
const QString DSC_PLACA = QStringLiteral("Placa do Veículo");
const QString DSC_RNTC = QStringLiteral("Registro Nacional de Transportador de Carga (ANTT)");


// placa, UF and RNTC of the vehicle or of a trailer under the ids that follow
// the group's: X19 to X21, X23 to X25.
void GerarVeiculo(TGerador& Gerador, const TVeiculoNFe& Veiculo, const QString& IdPlaca, const QString& IdUF,
                  const QString& IdRNTC)
{
    // The two numbers after the tag are the shortest and longest length allowed, followed by 1 for
    // required or 0 for optional. A plate has 6 or 7 characters, and the state exactly 2.
    Gerador.wCampo(tcStr, IdPlaca, QStringLiteral("placa"), 6, 7, 1, Veiculo.placa, DSC_PLACA);
    Gerador.wCampo(tcStr, IdUF, QStringLiteral("UF"), 2, 2, 1, Veiculo.UF, DSC_UF);
    // The alert comes on top of the field, which is already written. An unknown state is reported
    // but stays in the XML.
    if (!ValidarUF(Veiculo.UF))
        Gerador.wAlerta(IdUF, QStringLiteral("UF"), DSC_UF, ERR_MSG_INVALIDO);
    Gerador.wCampo(tcStr, IdRNTC, QStringLiteral("RNTC"), 1, 20, 0, Veiculo.RNTC, DSC_RNTC);
}
}  // namespace

// Writes the group in the order of the layout ids, X01 to X34. The group and modFrete appear in
// every document, even one without any transport data; the parts that follow depend on what is
// filled.
void TNFeW::GerarTransp()
{
    const TTransp& Transp = NFe.Transp;
    Gerador.wGrupo(QStringLiteral("transp"), QStringLiteral("X01"));
    Gerador.wCampo(tcStr, QStringLiteral("X02"), QStringLiteral("modFrete"), 1, 1, 1, modFreteToStr(Transp.modFrete),
                   QStringLiteral("Modalidade do frete"));

    const TTransporta& Transporta = Transp.Transporta;
    // One field with text is enough to open the group, so a carrier known only by its state is
    // still written.
    if (ComTexto(Transporta.CNPJCPF) || ComTexto(Transporta.xNome) || ComTexto(Transporta.IE) ||
        ComTexto(Transporta.xEnder) || ComTexto(Transporta.xMun) || ComTexto(Transporta.UF))
        GerarTranspTransporta();

    const TretTransp& Ret = Transp.retTransp;
    // Amounts count when above zero and the municipality code when positive. A filled CFOP alone
    // also opens the group, and its required fields then come with it.
    if (AcimaDeZero(Ret.vServ) || AcimaDeZero(Ret.vBCRet) || AcimaDeZero(Ret.pICMSRet) || AcimaDeZero(Ret.vICMSRet) ||
        ComTexto(Ret.CFOP) || Ret.cMunFG > 0)
        GerarTranspRetTransp();

    const TveicTransp& Veiculo = Transp.veicTransp;
    if (ComTexto(Veiculo.placa) || ComTexto(Veiculo.UF) || ComTexto(Veiculo.RNTC))
        GerarTranspVeicTransp();

    // Trailers and volumes need no test here: both methods loop over a collection and write
    // nothing when it is empty.
    GerarTranspReboque();
    Gerador.wCampo(tcStr, QStringLiteral("X25a"), QStringLiteral("vagao"), 1, 20, 0, Transp.vagao,
                   QStringLiteral("Identificação do vagão"));
    Gerador.wCampo(tcStr, QStringLiteral("X25b"), QStringLiteral("balsa"), 1, 20, 0, Transp.balsa,
                   QStringLiteral("Identificação da balsa"));
    GerarTranspVol();
    Gerador.wGrupo(QStringLiteral("/transp"));
}

void TNFeW::GerarTranspTransporta()
{
    const TTransporta& Transporta = NFe.Transp.Transporta;
    Gerador.wGrupo(QStringLiteral("transporta"), QStringLiteral("X03"));
    // Both ids are passed because the one member holds either a CNPJ or a CPF, and each has its
    // own element.
    if (ComTexto(Transporta.CNPJCPF))
        Gerador.wCampoCNPJCPF(QStringLiteral("X04"), QStringLiteral("X05"), Transporta.CNPJCPF);
    Gerador.wCampo(tcStr, QStringLiteral("X06"), QStringLiteral("xNome"), 1, 60, 0, Transporta.xNome,
                   QStringLiteral("Razão Social ou nome"));

    const QString DSC_IE = QStringLiteral("Inscrição Estadual do Transportador");
    // The word for an exempt carrier has to be written as it stands, since reducing it to digits
    // would leave nothing. Other values lose their punctuation: 12.345-6 becomes 123456.
    if (Trim(Transporta.IE) == Isento) {
        Gerador.wCampo(tcStr, QStringLiteral("X07"), QStringLiteral("IE"), 2, 14, 0, Transporta.IE, DSC_IE);
    } else {
        Gerador.wCampo(tcStr, QStringLiteral("X07"), QStringLiteral("IE"), 2, 14, 0, SoNumeros(Transporta.IE), DSC_IE);
        // The check runs only if the option asks for it and needs the state as well, as the rules
        // for the number differ by state. It gets the value as entered, not the reduced one.
        if (Opcoes.ValidarInscricoes && !Transporta.IE.isEmpty() && !IEValida(Transporta.IE, Transporta.UF))
            Gerador.wAlerta(QStringLiteral("X07"), QStringLiteral("IE"), DSC_IE, ERR_MSG_INVALIDO);
    }

    Gerador.wCampo(tcStr, QStringLiteral("X08"), QStringLiteral("xEnder"), 1, 60, 0, Transporta.xEnder,
                   QStringLiteral("Endereço Completo"));
    Gerador.wCampo(tcStr, QStringLiteral("X09"), QStringLiteral("xMun"), 1, 60, 0, Transporta.xMun,
                   QStringLiteral("Nome do município"));
    // The state is optional for a carrier, so an empty one is neither written nor reported. For a
    // vehicle, GerarVeiculo checks it in any case.
    if (ComTexto(Transporta.UF)) {
        Gerador.wCampo(tcStr, QStringLiteral("X10"), QStringLiteral("UF"), 1, 2, 0, Transporta.UF, DSC_UF);
        if (!ValidarUF(Trim(Transporta.UF)))
            Gerador.wAlerta(QStringLiteral("X10"), QStringLiteral("UF"), DSC_UF, ERR_MSG_INVALIDO);
    }
    Gerador.wGrupo(QStringLiteral("/transporta"));
}

// The caller decides whether the group is needed. Once it is open, all six fields are required,
// including those whose values did not open it.
void TNFeW::GerarTranspRetTransp()
{
    const TretTransp& Ret = NFe.Transp.retTransp;
    Gerador.wGrupo(QStringLiteral("retTransp"), QStringLiteral("X11"));
    wCampoValor("X12", "vServ", 1, Ret.vServ, "Valor do Serviço");
    wCampoValor("X13", "vBCRet", 1, Ret.vBCRet, "BC da Retenção do ICMS");
    // Always two decimals, whatever the layout's rates.
    Gerador.wCampo(tcDe2, QStringLiteral("X14"), QStringLiteral("pICMSRet"), 1, 5, 1, Ret.pICMSRet,
                   QStringLiteral("Alíquota da Retenção"));
    wCampoValor("X15", "vICMSRet", 1, Ret.vICMSRet, "Valor do ICMS Retido");
    // Punctuation is removed before the length of 4 is applied, so 5.353 is written as 5353.
    Gerador.wCampo(tcEsp, QStringLiteral("X16"), QStringLiteral("CFOP"), 4, 4, 1, SoNumeros(Ret.CFOP),
                   QStringLiteral("CFOP"));
    const QString DSC_CMUNFG = QStringLiteral("Código do município de ocorrência do fato gerador do ICMS do transporte");
    // The code is a number turned into text without padding. If the group was opened by another
    // field and the code is still 0, the text is just "0", short of the 7 digits required.
    Gerador.wCampo(tcStr, QStringLiteral("X17"), QStringLiteral("cMunFG"), 7, 7, 1, QString::number(Ret.cMunFG),
                   DSC_CMUNFG);
    if (!ValidarMunicipio(Ret.cMunFG))
        Gerador.wAlerta(QStringLiteral("X17"), QStringLiteral("cMunFG"), DSC_CMUNFG, ERR_MSG_INVALIDO);
    Gerador.wGrupo(QStringLiteral("/retTransp"));
}

// GerarTransp calls this only if the plate, the state or the RNTC has text. A vehicle with nothing
// but an RNTC therefore still gets its required plate and state fields.
void TNFeW::GerarTranspVeicTransp()
{
    Gerador.wGrupo(QStringLiteral("veicTransp"), QStringLiteral("X18"));
    GerarVeiculo(Gerador, NFe.Transp.veicTransp, QStringLiteral("X19"), QStringLiteral("X20"), QStringLiteral("X21"));
    Gerador.wGrupo(QStringLiteral("/veicTransp"));
}

void TNFeW::GerarTranspReboque()
{
    constexpr int Maximo = 5;
    // The limit only raises an alert and does not cut the list: with six trailers there is one
    // alert, and six groups are written.
    if (NFe.Transp.Reboque.Count() > Maximo)
        Gerador.wAlerta(QStringLiteral("X22"), QStringLiteral("reboque"), QStringLiteral("Reboque"),
                        ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
    for (const TreboqueCollectionItem& Reboque : NFe.Transp.Reboque) {
        Gerador.wGrupo(QStringLiteral("reboque"), QStringLiteral("X22"));
        // Each trailer repeats the same ids, so an alert from here does not tell which trailer it
        // concerns.
        GerarVeiculo(Gerador, Reboque, QStringLiteral("X23"), QStringLiteral("X24"), QStringLiteral("X25"));
        Gerador.wGrupo(QStringLiteral("/reboque"));
    }
}

void TNFeW::GerarTranspVol()
{
    const TVolCollection& Volumes = NFe.Transp.Vol;
    // An index is used instead of a range loop because GerarTranspVolLacres takes the position and
    // looks the volume up again.
    for (int i = 0; i < Volumes.Count(); ++i) {
        const TVolCollectionItem& Vol = Volumes[i];
        Gerador.wGrupo(QStringLiteral("vol"), QStringLiteral("X26"));
        // The quantity is the one required field of a volume. The texts and both weights are
        // optional, and the weights have three decimals, enough for grams.
        Gerador.wCampo(tcInt, QStringLiteral("X27"), QStringLiteral("qVol"), 1, 15, 1, Vol.qVol,
                       QStringLiteral("Quantidade de volumes transportados"));
        Gerador.wCampo(tcStr, QStringLiteral("X28"), QStringLiteral("esp"), 1, 60, 0, Vol.esp,
                       QStringLiteral("Espécie dos volumes transportados"));
        Gerador.wCampo(tcStr, QStringLiteral("X29"), QStringLiteral("marca"), 1, 60, 0, Vol.marca,
                       QStringLiteral("Marca dos volumes transportados"));
        Gerador.wCampo(tcStr, QStringLiteral("X30"), QStringLiteral("nVol"), 1, 60, 0, Vol.nVol,
                       QStringLiteral("Numeração dos volumes transportados"));
        Gerador.wCampo(tcDe3, QStringLiteral("X31"), QStringLiteral("pesoL"), 1, 15, 0, Vol.pesoL,
                       QStringLiteral("Peso Líquido (em kg)"));
        Gerador.wCampo(tcDe3, QStringLiteral("X32"), QStringLiteral("pesoB"), 1, 15, 0, Vol.pesoB,
                       QStringLiteral("Peso Bruto (em kg)"));
        // The seals are nested in their volume, so they must be written before the closing tag and
        // after the weights.
        GerarTranspVolLacres(i);
        Gerador.wGrupo(QStringLiteral("/vol"));
    }
}

// The index must be a valid position in Vol, as it is used without a check; the loop in
// GerarTranspVol guarantees that. Each seal gets a lacres group of its own, so three seals give
// three groups, and a volume without seals gives none.
void TNFeW::GerarTranspVolLacres(int i)
{
    for (const TLacresCollectionItem& Lacre : NFe.Transp.Vol[i].Lacres) {
        Gerador.wGrupo(QStringLiteral("lacres"), QStringLiteral("X33"));
        Gerador.wCampo(tcStr, QStringLiteral("X34"), QStringLiteral("nLacre"), 1, 60, 1, Lacre.nLacre,
                       QStringLiteral("Número dos Lacres"));
        Gerador.wGrupo(QStringLiteral("/lacres"));
    }
}
