#pragma once

#include "NFeWTeste.h"

// An amount or a date of the tests.
inline Currency V(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }
inline QDateTime Dia(int Ano, int Mes, int DiaDoMes) { return QDateTime(QDate(Ano, Mes, DiaDoMes), QTime()); }

// A new car sold by its maker.
inline void Veiculo(TveicProd& v)
{
    v.tpOP = toFaturamentoDireto;
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.cCor = QStringLiteral("0001");
    v.xCor = QStringLiteral("BRANCA");
    v.pot = QStringLiteral("75");
    v.Cilin = QStringLiteral("1000");
    v.pesoL = QStringLiteral("900");
    v.pesoB = QStringLiteral("1000");
    v.nSerie = QStringLiteral("123");
    v.tpComb = QStringLiteral("16");
    v.nMotor = QStringLiteral("M1");
    v.CMT = QStringLiteral("000001.50");
    v.dist = QStringLiteral("2400");
    v.anoMod = 2019;
    v.anoFab = 2018;
    v.tpPint = QStringLiteral("M");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = QStringLiteral("N");
    v.condVeic = cvAcabado;
    v.cMod = QStringLiteral("123456");
    v.cCorDENATRAN = QStringLiteral("01");
    v.lota = 5;
    v.tpRest = 0;
}

// Values for every field an ICMS group of the CST can hold (each group
// writes its own); the shared-operation fields when CST is a ICMSPart one.
inline void ValoresICMS(TICMS& i, TpcnCSTIcms CST)
{
    i.CST = CST;
    i.orig = oeEstrangeiraImportacaoDireta;
    i.modBC = dbiValorOperacao;
    i.pRedBC = V("10");
    i.vBC = V("10");
    i.pICMS = V("18");
    i.vICMS = V("1.8");
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = V("40.5678");
    i.pRedBCST = V("5");
    i.vBCST = V("14");
    i.pICMSST = V("18");
    i.vICMSST = V("0.72");
    i.vBCSTRet = V("10");
    i.vICMSSTRet = V("1");
    i.vBCSTDest = V("10");
    i.vICMSSTDest = V("1");
    i.vICMSDeson = V("1.8");
    i.motDesICMS = mdiOutros;
    i.vICMSOp = V("1.8");
    i.pDif = V("50");
    i.vICMSDif = V("0.9");
    if (CST == cstPart10 || CST == cstPart90) {
        i.pBCOp = V("100");
        i.UFST = QStringLiteral("RJ");
    }
}

// Values for every field an ICMSSN group can hold, with the CSOSN.
inline void ValoresICMSSN(TICMS& i, TpcnCSOSNIcms CSOSN)
{
    i.CSOSN = CSOSN;
    i.modBC = dbiValorOperacao;
    i.vBC = V("10");
    i.pRedBC = V("10");
    i.pICMS = V("18");
    i.vICMS = V("1.8");
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = V("40");
    i.pRedBCST = V("5");
    i.vBCST = V("14");
    i.pICMSST = V("18");
    i.vICMSST = V("0.72");
    i.pCredSN = V("2.56");
    i.vCredICMSSN = V("0.26");
    i.vBCSTRet = V("10");
    i.vICMSSTRet = V("1");
}

// The writer with its item, tax and totals writers open to the tests.
struct TNFeWImpostos : TNFeW {
    using TNFeW::TNFeW;
    using TNFeW::GerarDet;
    using TNFeW::GerarDetImposto;
    using TNFeW::GerarDetImpostoICMS;
    using TNFeW::GerarDetProd;
    using TNFeW::GerarTotal;
    // The rates' format of the document's version, as GerarXml sets it
    // before the groups are written.
    void Prepara() { FUsar_tcDe4 = VersaoMinima(3.10); }
};

// The document of TNFeWTeste with one item, written group by group.
struct TNFeWImpostosTeste : TNFeWTeste {
    TNFeWImpostos W{NFe};

    void SetUp() override
    {
        TNFeWTeste::SetUp();
        W.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        NFe.Det.New();
    }

    TICMS& ICMS() { return NFe.Det[0].Imposto.ICMS; }

    // The text one writer call gives, with the alerts cleared first.
    QString Escreve(void (*Chamada)(TNFeWImpostos&))
    {
        W.Gerador.ArquivoFormatoXML.clear();
        W.Gerador.ArquivoFormatoTXT.clear();
        W.Gerador.ListaDeAlertas.clear();
        W.Prepara();
        Chamada(W);
        return QString::fromUtf8(W.Gerador.ArquivoFormatoXML);
    }
    QStringList AlertasW() const { return W.Gerador.ListaDeAlertas; }
};

// From the first "<" + Tag (start tag or empty element) to the end of the
// last "</" + Tag + ">" (or of that empty element): the text of a group and of
// the groups of the same name that follow it; empty when there is none.
inline QString Trecho(const QString& Xml, const QString& Tag)
{
    qsizetype Inicio = Xml.indexOf(u'<' + Tag + u'>');
    const qsizetype Vazio = Xml.indexOf(u'<' + Tag + QStringLiteral("/>"));
    if (Inicio < 0 || (Vazio >= 0 && Vazio < Inicio))
        Inicio = Vazio;
    if (Inicio < 0)
        return QString();
    const QString Fim = QStringLiteral("</") + Tag + u'>';
    const qsizetype Ultimo = Xml.lastIndexOf(Fim);
    if (Ultimo < Inicio)
        return Xml.mid(Inicio, Tag.size() + 3);
    return Xml.mid(Inicio, Ultimo + Fim.size() - Inicio);
}
