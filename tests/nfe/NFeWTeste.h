#pragma once

#include "FormatoNFe.h"
#include "NFeW.h"
#include "UtilDFe.h"

#include <gtest/gtest.h>

// The writer with its group writers open to the tests.
struct TNFeWExposto : TNFeW {
    using TNFeW::TNFeW;
    using TNFeW::GerarAvulsa;
    using TNFeW::GerarautXML;
    using TNFeW::GerarDest;
    using TNFeW::GerarEmit;
    using TNFeW::GerarEntrega;
    using TNFeW::GerarIde;
    using TNFeW::GerarRetirada;
};

// A document of a shop in São Paulo (state 35) issued on 10/05/2018
// 14:05:09, with a CPF recipient in Campinas, ready for the writer; the
// time-zone offsets come from the state table while the fixture lives.
struct TNFeWTeste : ::testing::Test {
    TNFe NFe;
    TNFeWExposto Escritor{NFe};
    TTimeZoneModoDeteccao ModoAnterior = tzSistema;

    void SetUp() override
    {
        ModoAnterior = TimeZoneConf().ModoDeteccao();
        TimeZoneConf().SetModoDeteccao(tzPCN);
        Escritor.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        Documento(4.00, 55);
    }
    void TearDown() override { TimeZoneConf().SetModoDeteccao(ModoAnterior); }

    void Documento(double Versao, int Modelo)
    {
        NFe.infNFe.SetVersao(Versao);
        TIde& Ide = NFe.Ide;
        Ide.cUF = 35;
        Ide.cNF = 1234;
        Ide.natOp = QStringLiteral("VENDA");
        Ide.modelo = Modelo;
        Ide.serie = 1;
        Ide.nNF = 123;
        Ide.dEmi = QDateTime(QDate(2018, 5, 10), QTime(14, 5, 9));
        Ide.dSaiEnt = QDateTime(QDate(2018, 5, 10), QTime(15, 0, 0));
        Ide.hSaiEnt = Ide.dSaiEnt;
        Ide.tpNF = tnSaida;
        Ide.cMunFG = 3550308;
        Ide.tpImp = Modelo == 65 ? tiNFCe : tiRetrato;
        Ide.indFinal = cfConsumidorFinal;
        Ide.indPres = pcPresencial;
        Ide.verProc = QStringLiteral("PDV 1.0");

        TEmit& Emit = NFe.Emit;
        Emit.CNPJCPF = QStringLiteral("11.222.333/0001-81");
        Emit.xNome = QStringLiteral("LOJA TESTE LTDA");
        Emit.xFant = QStringLiteral("LOJA");
        Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
        Emit.EnderEmit.nro = QStringLiteral("7");
        Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
        Emit.EnderEmit.cMun = 3550308;
        Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
        Emit.EnderEmit.UF = QStringLiteral("SP");
        Emit.EnderEmit.CEP = 1001000;
        Emit.EnderEmit.fone = QStringLiteral("(11) 3333-4444");
        Emit.IE = QStringLiteral("110.042.490.114");
        Emit.CRT = crtSimplesNacional;

        TDest& Dest = NFe.Dest;
        Dest.CNPJCPF = QStringLiteral("123.456.789-09");
        Dest.xNome = QStringLiteral("CLIENTE");
        Dest.EnderDest.xLgr = QStringLiteral("AV BRASIL");
        Dest.EnderDest.nro = QStringLiteral("1000");
        Dest.EnderDest.xBairro = QStringLiteral("JARDIM");
        Dest.EnderDest.cMun = 3509502;
        Dest.EnderDest.xMun = QStringLiteral("CAMPINAS");
        Dest.EnderDest.UF = QStringLiteral("SP");
        Dest.EnderDest.CEP = 13010000;
        Dest.indIEDest = inNaoContribuinte;
    }

    // The key of the document as GerarXml builds it, stored as GerarXml stores
    // it, for the group writers called on their own.
    QString Chave()
    {
        const QString c = GerarChaveAcesso(35, NFe.Ide.dEmi, NFe.Emit.CNPJCPF, 1, 123, 1, NFe.Ide.cNF, NFe.Ide.modelo);
        NFe.infNFe.ID = QStringLiteral("NFe") + c;
        NFe.Ide.cDV = c.right(1).toInt();
        return c;
    }

    // The text written by one group writer on its own.
    QString Grupo(void (TNFeWExposto::*Escreve)())
    {
        Escritor.Gerador.ArquivoFormatoXML.clear();
        Escritor.Gerador.ListaDeAlertas.clear();
        (Escritor.*Escreve)();
        return QString::fromUtf8(Escritor.Gerador.ArquivoFormatoXML);
    }
    QString Xml() const { return QString::fromUtf8(Escritor.Gerador.ArquivoFormatoXML); }
    QStringList Alertas() const { return Escritor.Gerador.ListaDeAlertas; }
};
