/*
 * Fills TNFe documents with fixed data for tests: two of model 55, one per tax regime, and one of
 * model 65. Each filler starts with Cabecalho, adds lines through Item and closes with Totais,
 * then writes what is particular to it. Items and other lists are appended, so a filler expects a
 * fresh document. Assinatura and Protocolo are optional steps afterwards, in that order, because
 * the protocol copies the digest. Keys, digests and signature bytes derive from constants, and the
 * test class at the end fixes clock and time zone mode, so results repeat from run to run.
 */
#include "NFeFixturas.h"

#include "CertificadosTeste.h"
#include "NFeWImpostosTeste.h"
#include "RelogioTeste.h"
#include "UtilDFe.h"
#include "ZIVoNFe.h"

#include <QCryptographicHash>

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }

// The key of an earlier document of the same shop.
QString ChaveReferenciada()
{
    // The arguments come in the same order as in Chave: state, date, issuer, series, number,
    // emission type, code and model. Number and code are both 987 here.
    return GerarChaveAcesso(35, Dia(2019, 4, 1), QStringLiteral("11222333000181"), 1, 987, 1, 987, 55);
}

// What the three documents share: the shop, its address, the issue.
void Cabecalho(TNFe& NFe, double Versao, int Modelo, int Numero, TpcnCRT CRT)
{
    NFe.infNFe.SetVersao(Versao);
    TIde& Ide = NFe.Ide;
    Ide.cUF = 35;
    // Part of the access key. With a fixed code the key depends only on the other fields set here,
    // so it can be worked out again at any time.
    Ide.cNF = 12345678;
    Ide.natOp = T("VENDA DE MERCADORIA");
    // Agrees with what the fillers add later: model 65 is paid on the spot through pag, model 55
    // has instalments in Cobr.
    Ide.indPag = Modelo == 65 ? ipVista : ipPrazo;
    Ide.modelo = Modelo;
    Ide.serie = 1;
    Ide.nNF = Numero;
    // NFCe repeats this instant as text in its QR code, so the two have to change together.
    Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 5, 9));
    // Model 65 gets no exit date. For model 55 a single value fills both fields, one read for the
    // date and the other for the time.
    if (Modelo == 55) {
        Ide.dSaiEnt = QDateTime(QDate(2019, 5, 10), QTime(15, 0, 0));
        Ide.hSaiEnt = Ide.dSaiEnt;
    }
    Ide.tpNF = tnSaida;
    // Holds for a customer in the same state; RegimeNormal overwrites it for its customer in RJ.
    Ide.idDest = doInterna;
    Ide.cMunFG = 3550308;
    Ide.tpImp = Modelo == 65 ? tiNFCe : tiRetrato;
    Ide.tpEmis = teNormal;
    // The QR code of NFCe states tpAmb=1 as plain text and has to match this.
    Ide.tpAmb = taProducao;
    Ide.finNFe = fnNormal;
    Ide.indFinal = Modelo == 65 ? cfConsumidorFinal : cfNao;
    Ide.indPres = pcPresencial;
    Ide.procEmi = peAplicativoContribuinte;
    Ide.verProc = T("PDV 1.0");

    TEmit& Emit = NFe.Emit;
    Emit.CNPJCPF = T("11222333000181");
    Emit.xNome = T("LOJA TESTE LTDA");
    Emit.xFant = T("LOJA TESTE");
    TenderEmit& Ender = Emit.EnderEmit;
    Ender.xLgr = T("RUA DAS FLORES");
    Ender.nro = T("100");
    Ender.xCpl = T("LOJA 2");
    Ender.xBairro = T("CENTRO");
    Ender.cMun = 3550308;
    Ender.xMun = T("SAO PAULO");
    Ender.UF = T("SP");
    // A number, so 01001000 loses its leading zero. Writing the zero in the source would turn the
    // literal into octal.
    Ender.CEP = 1001000;
    Ender.cPais = 1058;
    Ender.xPais = T("BRASIL");
    Ender.fone = T("1133334444");
    Emit.IE = T("110042490114");
    Emit.CRT = CRT;
}

// A new item of goods; its number is its position.
TDetCollectionItem& Item(TNFe& NFe, const char* Descricao, const char* CFOP)
{
    // The returned reference points at the new item in the document, and callers overwrite these
    // defaults through it.
    TDetCollectionItem& d = NFe.Det.New();
    TProd& p = d.Prod;
    // Count already includes the item just added, so the first gets 1 and its code becomes P001.
    p.nItem = NFe.Det.Count();
    p.cProd = T("P") + QString::number(p.nItem).rightJustified(3, u'0');
    p.xProd = T(Descricao);
    p.NCM = T("22021000");
    p.CFOP = T(CFOP);
    p.uCom = p.uTrib = T("UN");
    // Quantity 2 at 5 each gives the 10 in vProd. Whoever overrides one of the three has to keep
    // the product right, as NFCe does.
    p.qCom = p.qTrib = V("2");
    p.vUnCom = p.vUnTrib = 5;
    p.vProd = V("10");
    d.Imposto.vTotTrib = V("3.15");
    return d;
}

// Only the two values passed in vary. The tax totals are constants, not sums over the items, so
// adding an item changes nothing here by itself.
void Totais(TNFe& NFe, const char* vProd, const char* vNF)
{
    TICMSTot& t = NFe.Total.ICMSTot;
    t.vBC = V("10");
    t.vICMS = V("1.8");
    t.vBCST = V("14");
    t.vST = V("0.72");
    t.vProd = V(vProd);
    t.vNF = V(vNF);
    t.vTotTrib = V("3.15");
}
}  // namespace

// Twenty-two days after the issue date set in Cabecalho, so the documents lie in the past for the
// code under test.
QDateTime NFeFixturas::Relogio() { return QDateTime(QDate(2019, 6, 1), QTime(10, 0)); }

QString NFeFixturas::Chave(const TNFe& NFe)
{
    // A CNPJ in Avulsa takes the place of the issuer's in the key.
    const QString Emitente = NFe.Avulsa.CNPJ.isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    // Reads fields that Cabecalho fills, so call it after a filler. Changing any of them later
    // gives a different key from the one already copied into other places.
    return GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, Emitente, NFe.Ide.serie, NFe.Ide.nNF,
                            TpEmisToStr(NFe.Ide.tpEmis).toInt(), NFe.Ide.cNF, NFe.Ide.modelo);
}

// The widest of the documents: twelve items that between them cover the ICMS groups and the
// special product blocks, plus transport, billing, export, purchase and sugar cane data.
void NFeFixturas::RegimeNormal(TNFe& NFe, double Versao)
{
    Cabecalho(NFe, Versao, 55, 1001, crtRegimeNormal);
    // The customer below is in RJ and the shop in SP, hence also the item codes starting with 6.
    NFe.Ide.idDest = doInterestadual;
    // Two separate references, one by access key and one by fiscal printer. Each New opens an
    // entry, so an entry holds a single kind.
    NFe.Ide.NFref.New().refNFe = ChaveReferenciada();
    TRefECF& ECF = NFe.Ide.NFref.New().RefECF;
    ECF.modelo = ECFModRef2D;
    ECF.nECF = T("001");
    ECF.nCOO = T("000123");
    NFe.Emit.IEST = T("110042490114");
    NFe.Emit.IM = T("12345");
    NFe.Emit.CNAE = T("4711302");

    TDest& Dest = NFe.Dest;
    Dest.CNPJCPF = T("33000167000101");
    Dest.xNome = T("CLIENTE INDUSTRIAL LTDA");
    TenderDest& Ender = Dest.EnderDest;
    Ender.xLgr = T("AVENIDA RIO BRANCO");
    Ender.nro = T("200");
    Ender.xBairro = T("CENTRO");
    Ender.cMun = 3304557;
    Ender.xMun = T("RIO DE JANEIRO");
    Ender.UF = T("RJ");
    Ender.CEP = 20031912;
    Ender.cPais = 1058;
    Ender.xPais = T("BRASIL");
    Ender.fone = T("2122223333");
    Dest.indIEDest = inContribuinte;
    Dest.IE = T("78901234");
    Dest.Email = T("compras@cliente.com.br");

    TRetirada& Retirada = NFe.Retirada;
    Retirada.CNPJCPF = T("11222333000181");
    Retirada.xLgr = T("RUA DO DEPOSITO");
    Retirada.nro = T("300");
    Retirada.xBairro = T("BRAS");
    Retirada.cMun = 3550308;
    Retirada.xMun = T("SAO PAULO");
    Retirada.UF = T("SP");
    TEntrega& Entrega = NFe.Entrega;
    Entrega.CNPJCPF = T("33000167000101");
    Entrega.xLgr = T("RUA DA ENTREGA");
    Entrega.nro = T("400");
    Entrega.xCpl = T("GALPAO 3");
    Entrega.xBairro = T("CAJU");
    Entrega.cMun = 3304557;
    Entrega.xMun = T("RIO DE JANEIRO");
    Entrega.UF = T("RJ");
    // One reader is identified by fourteen digits and the other by eleven, so both forms of
    // identification occur.
    NFe.autXML.New().CNPJCPF = T("33000167000101");
    NFe.autXML.New().CNPJCPF = T("12345678909");

    // One item per ICMS group of the CST, each carrying more groups.
    TDetCollectionItem& Item00 = Item(NFe, "REFRIGERANTE LATA", "6102");
    // ValoresICMS fills the ICMS block for the given CST; the rest of the item is set by hand.
    ValoresICMS(Item00.Imposto.ICMS, cst00);
    TProd& p00 = Item00.Prod;
    p00.cEAN = p00.cEANTrib = T("7891000100103");
    p00.NVE.New().NVE = T("AB1234");
    p00.CEST = T("0300200");
    p00.EXTIPI = T("01");
    p00.vFrete = V("1");
    p00.vSeg = V("0.5");
    p00.vDesc = V("1");
    p00.vOutro = V("0.25");
    p00.xPed = T("PED1");
    p00.nItemPed = T("000001");
    p00.nFCI = T("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    TIPI& IPI00 = Item00.Imposto.IPI;
    IPI00.cEnq = T("999");
    IPI00.CST = ipi50;
    IPI00.vBC = V("10");
    IPI00.pIPI = V("10");
    IPI00.vIPI = V("1");
    TPIS& PIS00 = Item00.Imposto.PIS;
    PIS00.CST = pis01;
    // 1.65% of 10 is 0.165, rounded to 0.17; COFINS below is 7.6% of 10, which is exactly 0.76.
    PIS00.vBC = V("10");
    PIS00.pPIS = V("1.65");
    PIS00.vPIS = V("0.17");
    TCOFINS& COFINS00 = Item00.Imposto.COFINS;
    COFINS00.CST = cof01;
    COFINS00.vBC = V("10");
    COFINS00.pCOFINS = V("7.6");
    COFINS00.vCOFINS = V("0.76");
    Item00.infAdProd = T("LOTE DE VERAO");

    TDetCollectionItem& Item10 = Item(NFe, "VINHO IMPORTADO", "6102");
    ValoresICMS(Item10.Imposto.ICMS, cst10);
    // An import declaration with a nested addition; adi belongs to DI, which in turn belongs to
    // the product of this item.
    TDICollectionItem& DI = Item10.Prod.DI.New();
    DI.nDi = T("21900000018");
    DI.dDi = Dia(2019, 5, 2);
    DI.xLocDesemb = T("SANTOS");
    DI.UFDesemb = T("SP");
    DI.dDesemb = Dia(2019, 5, 3);
    DI.tpViaTransp = tvMaritima;
    DI.vAFRMM = V("2");
    DI.tpIntermedio = tiContaOrdem;
    DI.CNPJ = T("33000167000101");
    DI.UFTerceiro = T("RJ");
    DI.cExportador = T("EXP01");
    TAdiCollectionItem& Adi = DI.adi.New();
    Adi.nAdicao = 1;
    Adi.nSeqAdi = 1;
    Adi.cFabricante = T("FAB");
    Adi.vDescDI = V("0.5");
    Adi.nDraw = T("171234561");
    TII& II = Item10.Imposto.II;
    II.vBc = V("10");
    II.vDespAdu = V("1");
    II.vII = V("2");
    II.vIOF = V("0.38");
    TIPI& IPI10 = Item10.Imposto.IPI;
    IPI10.clEnq = T("12345");
    IPI10.CNPJProd = T("33000167000101");
    IPI10.cSelo = T("SELO1");
    IPI10.qSelo = 2;
    IPI10.cEnq = T("999");
    IPI10.CST = ipi99;
    // IPI by unit: 2 x 0.5 = 1. The first item reaches the same amount by rate, 10% of 10, so both
    // ways of stating the tax occur.
    IPI10.qUnid = V("2");
    IPI10.vUnid = V("0.5");
    IPI10.vIPI = V("1");
    Item10.Imposto.PIS.CST = pis03;
    // PIS and COFINS by quantity here, 2 x 0.5 = 1, in contrast to the rates of the first item.
    Item10.Imposto.PIS.qBCProd = V("2");
    Item10.Imposto.PIS.vAliqProd = V("0.5");
    Item10.Imposto.PIS.vPIS = V("1");
    Item10.Imposto.COFINS.CST = cof03;
    Item10.Imposto.COFINS.qBCProd = V("2");
    Item10.Imposto.COFINS.vAliqProd = V("0.5");
    Item10.Imposto.COFINS.vCOFINS = V("1");

    TDetCollectionItem& Item20 = Item(NFe, "SUCO EXPORTACAO", "6102");
    ValoresICMS(Item20.Imposto.ICMS, cst20);
    TdetExportCollectionItem& Exp = Item20.Prod.detExport.New();
    Exp.nDraw = T("171234561");
    Exp.nRE = T("190000000001");
    // The same earlier document that the header refers to, since both call ChaveReferenciada.
    Exp.chNFe = ChaveReferenciada();
    Exp.qExport = V("1");
    Item20.Imposto.IPI.cEnq = T("999");
    Item20.Imposto.IPI.CST = ipi53;
    // These codes come without base or amount, which covers the groups that carry nothing but a
    // CST.
    Item20.Imposto.PIS.CST = pis04;
    Item20.Imposto.COFINS.CST = cof04;

    TDetCollectionItem& Item30 = Item(NFe, "AUTOMOVEL", "6102");
    ValoresICMS(Item30.Imposto.ICMS, cst30);
    Veiculo(Item30.Prod.veicProd);
    TPIS& PIS30 = Item30.Imposto.PIS;
    // Code 99 can be stated by rate or by quantity. PIS takes the rate and COFINS the quantity, so
    // one item covers both forms, and the ST blocks below repeat the split.
    PIS30.CST = pis99;
    PIS30.vBC = V("10");
    PIS30.pPIS = V("1.65");
    PIS30.vPIS = V("0.17");
    TCOFINS& COFINS30 = Item30.Imposto.COFINS;
    COFINS30.CST = cof99;
    COFINS30.qBCProd = V("2");
    COFINS30.vAliqProd = V("0.5");
    COFINS30.vCOFINS = V("1");
    Item30.Imposto.PISST.vBc = V("10");
    Item30.Imposto.PISST.pPis = V("1.65");
    Item30.Imposto.PISST.vPIS = V("0.17");
    Item30.Imposto.COFINSST.qBCProd = V("2");
    Item30.Imposto.COFINSST.vAliqProd = V("0.5");
    Item30.Imposto.COFINSST.vCOFINS = V("1");

    TDetCollectionItem& Item40 = Item(NFe, "MEDICAMENTO", "6102");
    ValoresICMS(Item40.Imposto.ICMS, cst40);
    TmedCollectionItem& Med = Item40.Prod.med.New();
    Med.nLote = T("L1");
    Med.qLote = V("1");
    Med.dFab = Dia(2019, 1, 2);
    Med.dVal = Dia(2020, 1, 2);
    Med.vPMC = V("9.9");

    TDetCollectionItem& Item51 = Item(NFe, "PISTOLA", "6102");
    ValoresICMS(Item51.Imposto.ICMS, cst51);
    TarmaCollectionItem& Arma = Item51.Prod.arma.New();
    Arma.tpArma = taUsoRestrito;
    Arma.nSerie = T("S1");
    Arma.nCano = T("C1");
    Arma.descr = T("PISTOLA CALIBRE 380");

    TDetCollectionItem& Item60 = Item(NFe, "GASOLINA COMUM", "6102");
    ValoresICMS(Item60.Imposto.ICMS, cst60);
    // Replaces the default unit from Item; quantity and price stay at 2 and 5.
    Item60.Prod.uCom = Item60.Prod.uTrib = T("L");
    TComb& Comb = Item60.Prod.comb;
    Comb.cProdANP = 320102001;
    Comb.CODIF = T("123");
    // Equals the difference of the two pump readings below: 1040.5 - 1000 = 40.5.
    Comb.qTemp = V("40.5");
    Comb.UFcons = T("SP");
    // 40 units at 0.1 give the 4 in vCIDE.
    Comb.CIDE.qBCProd = V("40");
    Comb.CIDE.vAliqProd = V("0.1");
    Comb.CIDE.vCIDE = V("4");
    Comb.encerrante.nBico = 1;
    Comb.encerrante.nBomba = 2;
    Comb.encerrante.nTanque = 3;
    Comb.encerrante.vEncIni = V("1000");
    Comb.encerrante.vEncFin = V("1040.5");

    TDetCollectionItem& Item70 = Item(NFe, "PRODUTO DEVOLVIDO", "6102");
    ValoresICMS(Item70.Imposto.ICMS, cst70);
    Item70.pDevol = V("100");
    Item70.vIPIDevol = V("1");
    // The rates differ by 18 - 12 = 6 points, so 0.60 on a base of 10. The destination gets 80% of
    // it, 0.48, and the origin the remaining 0.12; the fund is 2% of 10, or 0.2.
    TICMSUFDest& u = Item70.Imposto.ICMSUFDest;
    u.vBCUFDest = V("10");
    u.pFCPUFDest = V("2");
    u.pICMSUFDest = V("18");
    u.pICMSInter = V("12");
    u.pICMSInterPart = V("80");
    u.vFCPUFDest = V("0.2");
    u.vICMSUFDest = V("0.48");
    u.vICMSUFRemet = V("0.12");

    TDetCollectionItem& Item90 = Item(NFe, "PAPEL IMUNE", "6102");
    ValoresICMS(Item90.Imposto.ICMS, cst90);
    Item90.Prod.nRECOPI = T("12345678901234567837");
    Item90.Prod.IndTot = itNaoSomaTotalNFe;

    TDetCollectionItem& ItemPart = Item(NFe, "ITEM COM PARTILHA", "6102");
    ValoresICMS(ItemPart.Imposto.ICMS, cstPart10);

    TDetCollectionItem& ItemST = Item(NFe, "ITEM COM REPASSE", "6102");
    ValoresICMS(ItemST.Imposto.ICMS, cstRep41);

    // The one service among the items: it has ISSQN in place of ICMS, so ValoresICMS is not
    // called. The tax is 5% of 10, which is 0.5.
    TDetCollectionItem& Servico = Item(NFe, "INSTALACAO", "6933");
    Servico.Prod.NCM = T("00");
    TISSQN& s = Servico.Imposto.ISSQN;
    s.cSitTrib = ISSQNcSitTribNORMAL;
    s.cListServ = T("14.01");
    s.cMunFG = 3550308;
    s.vBC = V("10");
    s.vAliq = V("5");
    s.vISSQN = V("0.5");
    s.vDeducao = V("1");
    s.indISS = iiExigivel;
    s.cServico = T("0101");
    s.cMun = 3550308;
    s.cPais = 1058;
    s.indIncentivo = iiNao;

    // Twelve items of 10 make the 120. The 118.75 appears again in the invoice and as the sum of
    // the instalments below, so change them together.
    Totais(NFe, "120", "118.75");
    // Repeats the figures of the service item, the only source of ISSQN in the document.
    TISSQNtot& ISS = NFe.Total.ISSQNtot;
    ISS.vServ = V("10");
    ISS.vBC = V("10");
    ISS.vISS = V("0.5");
    ISS.dCompet = Dia(2019, 5, 10);
    ISS.vDeducao = V("1");
    ISS.cRegTrib = RTISSMEEPP;
    NFe.Total.retTrib.vRetPIS = V("1");
    NFe.Total.retTrib.vRetCOFINS = V("2");

    TTransp& Transp = NFe.Transp;
    Transp.modFrete = mfContaDestinatario;
    Transp.Transporta.CNPJCPF = T("33000167000101");
    Transp.Transporta.xNome = T("TRANSPORTADORA RAPIDA LTDA");
    // The digits of the customer's registration, this time with dots, so that code reading the
    // field meets punctuation.
    Transp.Transporta.IE = T("78.901.234");
    Transp.Transporta.xEnder = T("RODOVIA PRESIDENTE DUTRA KM 10");
    Transp.Transporta.xMun = T("RIO DE JANEIRO");
    Transp.Transporta.UF = T("RJ");
    TretTransp& Ret = Transp.retTransp;
    // The retained tax is 12% of a base of 100, which gives 12.
    Ret.vServ = V("100");
    Ret.vBCRet = V("100");
    Ret.pICMSRet = V("12");
    Ret.vICMSRet = V("12");
    Ret.CFOP = T("5353");
    Ret.cMunFG = 3550308;
    Transp.veicTransp.placa = T("ABC1234");
    Transp.veicTransp.UF = T("SP");
    Transp.veicTransp.RNTC = T("12345678");
    for (const char* Placa : {"DEF5678", "GHI9012"}) {
        TreboqueCollectionItem& r = Transp.Reboque.New();
        r.placa = T(Placa);
        r.UF = T("SP");
    }
    TVolCollectionItem& Caixas = Transp.Vol.New();
    Caixas.qVol = 12;
    Caixas.esp = T("CAIXA");
    Caixas.marca = T("LOJA");
    Caixas.nVol = T("1-12");
    Caixas.pesoL = V("120.5");
    Caixas.pesoB = V("130.25");
    Caixas.Lacres.New().nLacre = T("L001");
    Caixas.Lacres.New().nLacre = T("L002");
    // Only quantity and kind are given, so this volume covers the case of weights, brand and seals
    // left at their defaults.
    TVolCollectionItem& Fardo = Transp.Vol.New();
    Fardo.qVol = 1;
    Fardo.esp = T("FARDO");

    TCobr& Cobr = NFe.Cobr;
    Cobr.Fat.nFat = T("1001");
    Cobr.Fat.vOrig = V("118.75");
    Cobr.Fat.vDesc = V("0");
    Cobr.Fat.vLiq = V("118.75");
    int Parcela = 0;
    // The halves differ by a cent because 118.75 does not divide evenly: 59.37 + 59.38 = 118.75.
    for (const char* Valor : {"59.37", "59.38"}) {
        TDupCollectionItem& Dup = Cobr.Dup.New();
        ++Parcela;
        // The two zeros are fixed text, so the number keeps three digits up to the ninth
        // instalment.
        Dup.nDup = QStringLiteral("00%1").arg(Parcela);
        // Due one and two months after the issue month, on 10 June and 10 July. The month is
        // simply added, with no carry into the next year.
        Dup.dVenc = Dia(2019, 5 + Parcela, 10);
        Dup.vDup = V(Valor);
    }

    TInfAdic& Adic = NFe.InfAdic;
    Adic.infAdFisco = T("DOCUMENTO EMITIDO POR ME OU EPP");
    Adic.infCpl = T("PEDIDO DO CLIENTE 4711");
    TobsContCollectionItem& Vendedor = Adic.obsCont.New();
    Vendedor.xCampo = T("Vendedor");
    Vendedor.xTexto = T("JOAO");
    TobsContCollectionItem& Loja = Adic.obsCont.New();
    Loja.xCampo = T("Loja");
    Loja.xTexto = T("CENTRO");
    TobsFiscoCollectionItem& Regime = Adic.obsFisco.New();
    Regime.xCampo = T("Regime");
    Regime.xTexto = T("ESPECIAL 12");
    TprocRefCollectionItem& Proc = Adic.procRef.New();
    Proc.nProc = T("0001234-56.2019.8.26.0100");
    Proc.indProc = ipJusticaEstadual;

    NFe.exporta.UFSaidaPais = T("SP");
    NFe.exporta.xLocExporta = T("PORTO DE SANTOS");
    NFe.exporta.xLocDespacho = T("ARMAZEM 7");
    NFe.compra.xNEmp = T("2019NE000123");
    NFe.compra.xPed = T("PEDIDO 55");
    NFe.compra.xCont = T("CONTRATO 8/2019");

    TCana& Cana = NFe.cana;
    Cana.safra = T("2018/2019");
    Cana.ref = T("05/2019");
    int DiaDoMes = 0;
    // The month's total below is the sum of these two days, 1500.5 + 1720.25 = 3220.75, and with
    // the earlier 10000 it gives 13220.75.
    for (const char* Quantidade : {"1500.5", "1720.25"}) {
        TForDiaCollectionItem& f = Cana.fordia.New();
        f.dia = ++DiaDoMes;
        f.qtde = V(Quantidade);
    }
    Cana.qTotMes = 3220.75;
    Cana.qTotAnt = 10000;
    Cana.qTotGer = 13220.75;
    TDeducCollectionItem& Deducao = Cana.deduc.New();
    Deducao.xDed = T("TAXA DE TRANSPORTE");
    Deducao.vDed = V("50");
    // The net value is the gross less the single deduction: 1000 - 50 = 950.
    Cana.vFor = V("1000");
    Cana.vTotDed = V("50");
    Cana.vLiqFor = V("950");
}

// A sale inside the state to a person with an eleven-digit number, with one item per CSOSN. It
// overwrites the buyer and presence fields that Cabecalho set.
void NFeFixturas::SimplesNacional(TNFe& NFe, double Versao)
{
    Cabecalho(NFe, Versao, 55, 1002, crtSimplesNacional);
    NFe.Ide.indFinal = cfConsumidorFinal;
    NFe.Ide.indPres = pcEntregaDomicilio;

    TDest& Dest = NFe.Dest;
    Dest.CNPJCPF = T("12345678909");
    Dest.xNome = T("MARIA DA SILVA");
    TenderDest& Ender = Dest.EnderDest;
    Ender.xLgr = T("AV BRASIL");
    Ender.nro = T("1000");
    Ender.xCpl = T("APTO 12");
    Ender.xBairro = T("JARDIM");
    Ender.cMun = 3509502;
    Ender.xMun = T("CAMPINAS");
    Ender.UF = T("SP");
    Ender.CEP = 13010000;
    Ender.cPais = 1058;
    Ender.xPais = T("BRASIL");
    Dest.indIEDest = inNaoContribuinte;

    // Six codes at 10 per item give the 60 passed to Totais and split into two instalments. Adding
    // a code means adjusting those amounts as well. Only code 500 takes CFOP 5405.
    for (TpcnCSOSNIcms CSOSN : {csosn101, csosn102, csosn201, csosn202, csosn500, csosn900}) {
        TDetCollectionItem& d = Item(NFe, "ARTIGO DO SIMPLES", CSOSN == csosn500 ? "5405" : "5102");
        ValoresICMSSN(d.Imposto.ICMS, CSOSN);
        d.Imposto.PIS.CST = pis49;
        d.Imposto.COFINS.CST = cof49;
    }
    Totais(NFe, "60", "60");

    TTransp& Transp = NFe.Transp;
    Transp.modFrete = mfContaEmitente;
    // Punctuation in the number and spaces around the registration are deliberate input for code
    // that normalises these fields; removing them would lose the case.
    Transp.Transporta.CNPJCPF = T("987.654.321-00");
    Transp.Transporta.xNome = T("JOSE TRANSPORTES");
    Transp.Transporta.IE = T(" ISENTO ");
    Transp.Transporta.UF = T("SP");
    Transp.balsa = T("BALSA 7");
    TVolCollectionItem& Vol = Transp.Vol.New();
    Vol.qVol = 3;
    Vol.esp = T("PACOTE");
    Vol.pesoB = V("4.5");

    int Parcela = 0;
    for (const char* Valor : {"30", "30"}) {
        TDupCollectionItem& Dup = NFe.Cobr.Dup.New();
        ++Parcela;
        Dup.nDup = QStringLiteral("00%1").arg(Parcela);
        Dup.dVenc = Dia(2019, 5 + Parcela, 10);
        Dup.vDup = V(Valor);
    }
    NFe.InfAdic.infCpl = T("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL");
}

// A retail sale with no named buyer: two items, two payments and a complete QR code. The QR code
// is built last, from the key of the filled document.
void NFeFixturas::NFCe(TNFe& NFe, double Versao)
{
    Cabecalho(NFe, Versao, 65, 1003, crtSimplesNacional);
    NFe.Dest.indIEDest = inNaoContribuinte;

    TDetCollectionItem& Pao = Item(NFe, "PAO FRANCES KG", "5102");
    Pao.Prod.NCM = T("19052090");
    Pao.Prod.uCom = Pao.Prod.uTrib = T("KG");
    // Quantity, price and value are replaced together: 2.5 x 16 = 40.
    Pao.Prod.qCom = Pao.Prod.qTrib = V("2.5");
    Pao.Prod.vUnCom = Pao.Prod.vUnTrib = 16;
    Pao.Prod.vProd = V("40");
    // Only the code is set, without ValoresICMSSN, so the items carry no ICMS amounts. That is why
    // the ICMS totals are reset further down.
    Pao.Imposto.ICMS.CSOSN = csosn102;
    TDetCollectionItem& Refri = Item(NFe, "REFRIGERANTE 2L", "5405");
    Refri.Prod.cEAN = Refri.Prod.cEANTrib = T("7891000100103");
    // The price stays at the 5 set by Item, so 4 units come to 20.
    Refri.Prod.qCom = Refri.Prod.qTrib = V("4");
    Refri.Prod.vProd = V("20");
    Refri.Imposto.ICMS.CSOSN = csosn500;
    // Runs after both values are final, since the bases are copied from vProd: 40 and 20. The
    // rates are left unset.
    for (TDetCollectionItem* d : {&Pao, &Refri}) {
        d->Imposto.PIS.CST = pis99;
        d->Imposto.PIS.vBC = d->Prod.vProd;
        d->Imposto.COFINS.CST = cof99;
        d->Imposto.COFINS.vBC = d->Prod.vProd;
    }
    Totais(NFe, "60", "60");
    // Totais has just written its fixed tax amounts, so these four have to come after it. They
    // also have to agree with vICMS=0.00 in the QR code.
    NFe.Total.ICMSTot.vBC = Currency();
    NFe.Total.ICMSTot.vICMS = Currency();
    NFe.Total.ICMSTot.vBCST = Currency();
    NFe.Total.ICMSTot.vST = Currency();

    NFe.Transp.modFrete = mfSemFrete;

    // Cash of 50 and card of 10 add up to the total of 60.
    TpagCollectionItem& Dinheiro = NFe.pag.New();
    Dinheiro.tPag = fpDinheiro;
    Dinheiro.vPag = V("50");
    TpagCollectionItem& Cartao = NFe.pag.New();
    Cartao.tPag = fpCartaoCredito;
    Cartao.vPag = V("10");
    Cartao.tpIntegra = tiPagIntegrado;
    Cartao.CNPJ = T("01027058000191");
    Cartao.tBand = bcMasterCard;
    Cartao.cAut = T("AUT123456");

    NFe.InfAdic.infCpl = T("OBRIGADO PELA PREFERENCIA");

    // The QR code of the key with the hexadecimal issue time, digest and hash.
    const QByteArray Emissao = QByteArrayLiteral("2019-05-10T14:05:09-03:00").toHex();
    // The Base64 text is encoded as hexadecimal, not the raw digest: 20 bytes become 28 characters
    // and then 56 hexadecimal digits.
    const QByteArray Digest = QCryptographicHash::hash("digest", QCryptographicHash::Sha1).toBase64().toHex();
    // Total, tax and environment are plain text here, so a change to the amounts or to tpAmb above
    // must be repeated. The three arguments are filled in a single pass, in the order key, time,
    // digest.
    const QString Parametros = QStringLiteral("chNFe=%1&nVersao=100&tpAmb=1&dhEmi=%2&vNF=60.00&vICMS=0.00"
                                              "&digVal=%3&cIdToken=000001")
                                   .arg(Chave(NFe), QString::fromLatin1(Emissao), QString::fromLatin1(Digest));
    // The code is joined to the parameters only for hashing and does not appear in the address.
    // The result is 40 hexadecimal digits in capitals.
    const QByteArray Hash = QCryptographicHash::hash((Parametros + QStringLiteral("CSC0001")).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .toUpper();
    // Must carry exactly the string that was hashed; any change to Parametros in between would
    // make the hash disagree.
    NFe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/"
                                           "Paginas/ConsultaQRCode.aspx?") +
                            Parametros + QStringLiteral("&cHashQRCode=") + QString::fromLatin1(Hash);
    NFe.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
}

// Fills the signature fields with repeatable filler of plausible length. Nothing is signed, so
// these documents suit printing or writing tests but would not pass a signature check.
void NFeFixturas::Assinatura(TNFe& NFe)
{
    const auto Base64 = [](const char* Semente, int Tamanho) {
        QByteArray Bytes;
        // Adds blocks of 32 bytes until there are enough, hashing the seed with the current length
        // so that blocks differ. For 600 bytes that takes 19 blocks, 608 bytes, and the surplus is
        // cut off.
        while (Bytes.size() < Tamanho)
            Bytes += QCryptographicHash::hash(QByteArray(Semente) + QByteArray::number(Bytes.size()),
                                              QCryptographicHash::Sha256);
        return QString::fromLatin1(Bytes.left(Tamanho).toBase64());
    };
    // Twenty bytes is the length of a SHA-1 digest, and 256 bytes that of an RSA signature with a
    // 2048-bit key.
    NFe.signature.DigestValue = Base64("digest", 20);
    NFe.signature.SignatureValue = Base64("assinatura", 256);
    NFe.signature.X509Certificate = Base64("certificado", 600);
}

// Marks the document as authorised, 52 seconds after its issue. Call it after a filler, because
// key, environment and version are taken from the document.
void NFeFixturas::Protocolo(TNFe& NFe)
{
    TProcNFe& Proc = NFe.procNFe;
    Proc.tpAmb = NFe.Ide.tpAmb;
    Proc.verAplic = T("SP_NFE_PL_008i2");
    Proc.chNFe = Chave(NFe);
    Proc.dhRecbto = QDateTime(QDate(2019, 5, 10), QTime(14, 6, 1));
    Proc.nProt = T("135190000000001");
    // Uses the digest of the document when Assinatura, or a real signing, has run before. An
    // unsigned document gets a fixed value so the field is not left empty.
    Proc.digVal = NFe.signature.DigestValue.isEmpty() ? T("ZGlnZXN0by1kby1kb2N1bWVudG8=") : NFe.signature.DigestValue;
    Proc.cStat = 100;
    Proc.xMotivo = T("Autorizado o uso da NF-e");
    // Takes four characters after the first eight, which fits a text such as versao="3.10" and
    // gives 3.10. A change in the form of VersaoStr would break this without any error.
    Proc.Versao = NFe.infNFe.VersaoStr().mid(8, 4);
    Proc.cMsg = 0;
    Proc.xMsg.clear();
}

// Settings for a component that signs with the test company certificate, handed over as bytes with
// its password, so no file path is involved.
void NFeFixturas::ComponenteNFCe(TZIVoNFe& Componente)
{
    TConfiguracoesNFe& C = Componente.Configuracoes();
    C.Geral().SetSSLLib(libOpenSSL);
    C.Geral().SetModeloDF(moNFCe);
    C.Geral().SetVersaoDF(ve310);
    // The same identifier that the QR code of NFCe carries as cIdToken.
    C.Geral().SetIdCSC(QStringLiteral("000001"));
    C.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
    C.WebServices().SetUF(QStringLiteral("SP"));
    // Sets the mode in the component's own settings, while SetUp below does it on the object
    // returned by the free function TimeZoneConf.
    C.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    C.Certificados().SetDadosPFX(CertificadosTeste::Certificado(ctEmpresa).Pfx);
    C.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
}

void TNFeFixturasTeste::SetUp()
{
    // Saved before the change, because TearDown needs the mode that was in force when the test
    // began.
    ModoAnterior = TimeZoneConf().ModoDeteccao();
    TimeZoneConf().SetModoDeteccao(tzPCN);
    // Sets the test clock to the date shared with other code through Relogio, so results do not
    // depend on the day of the run.
    RelogioTeste().Ajusta(NFeFixturas::Relogio());
}

// The mode outlives the test object, so leaving it changed would affect whichever test runs next.
void TNFeFixturasTeste::TearDown() { TimeZoneConf().SetModoDeteccao(ModoAnterior); }
