#pragma once

#include "Ambiente.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "IniFile.h"
#include "MovimentoVO.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoECFVirtual.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// A test on both engines with statements and reads on its local database.
class TesteConsultas : public TesteBanco {
protected:
    void Executa(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(Conexao, Sql, Valores); }
    static void ExecutaEm(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores)
    {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString();
    }
    // The rows of a select, each as its values joined by "|" ("<null>" for NULL,
    // numbers in their shortest form).
    QStringList Linhas(const QString& Sql, QSqlDatabase Db = QSqlDatabase())
    {
        QSqlQuery q(Db.isValid() ? Db : Conexao);
        QStringList linhas;
        if (!q.exec(Sql)) {
            ADD_FAILURE() << Sql.toStdString();
            return linhas;
        }
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    campos << "<null>";
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    campos << QString::number(v.toDouble(), 'g', 15);
                else if (static const QRegularExpression decimal("^-?[0-9]+\\.[0-9]+$"); decimal.match(v.toString()).hasMatch())
                    campos << QString::number(v.toString().toDouble(), 'g', 15);
                else
                    campos << v.toString().trimmed();
            }
            linhas << campos.join(u'|');
        }
        return linhas;
    }
    QString Valor(const QString& Sql) { return Linhas(Sql).value(0); }
};

// For the program's tests (test executables linked with pdv_program): a local database
// on each engine behind the data module, whose fiscal printer is the
// virtual one (state file of the program folder): serial "BE0123" in ECF_IMPRESSORA
// (the configured printer), rate 18 % at index 01, payment method DINHEIRO, and the
// counters set so that the next coupon is COO 1234, CCF 567.
class TesteVenda : public TesteConsultas {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
        gConfiguracao = TConfiguracaoVO();
        gConfiguracao.IdImpressora = 1;
        gConfiguracao.IdCaixa = 7;
        gIdOperador = 0;
        gIdMovimento = 0;
        gRamoEmpresa = 1;
        gNotaManual.clear();
        gClienteDocumento.clear();
        gClienteNome.clear();
        gListaPreVendas.clear();
        gPessoasDividir = gPreVendaPessoasDividir = 0;
        gVendaDePreVendas = 0;
        gListaComandas.clear();
        gVendaDeComandas = 0;
        gHoraUltimoRelatorio.clear();
        gMovimento = TMovimentoVO();
        Executa("insert into ECF_IMPRESSORA (ID, SERIE, MFD, MODELO) values (1, 'BE0123', 'S', 'VIRTUAL')");

        TesteAmbiente::Apaga(Estado());
        {
            TIniFile ini(Estado());
            ini.WriteInteger("Variaveis", "Estado", estLivre);
            ini.WriteInteger("Variaveis", "NumCupom", 1233);
            ini.WriteInteger("Variaveis", "NumCCF", 566);
        }
        Virtual.SetECF(FDataModule->ZIVoECF.get());
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        ecf.SetModelo(ecfECFVirtual);
        ecf.SetPorta("VIRTUAL");
        ecf.Ativar();
        ecf.ProgramaAliquota(18, u'T');
        QString dinheiro = "DINHEIRO";
        ecf.ProgramaFormaPagamento(dinheiro, true);
        QString relatorio = "DIVERSOS";
        ecf.ProgramaRelatoriosGerenciais(relatorio);
        QString suprimento = "SUPRIMENTO";
        ecf.ProgramaComprovanteNaoFiscal(suprimento, "+");
        QString sangria = "SANGRIA";
        ecf.ProgramaComprovanteNaoFiscal(sangria, "-");
    }
    void TearDown() override
    {
        delete FDataModule;
        FDataModule = nullptr;
        TesteAmbiente::Apaga(Estado());
        // The back-office closes a test left noted are not the next test's.
        TesteAmbiente::Apaga(PastaPrograma() + "DocumentosVendidos.ini");
        TesteBanco::TearDown();
    }
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }
    // Puts the printer's counters (the last document's COO, CCF and GNF).
    void Contadores(int NumCupom, int NumCCF, int NumGNF)
    {
        ECF().Desativar();
        {
            TIniFile ini(Estado());
            ini.WriteInteger("Variaveis", "NumCupom", NumCupom);
            ini.WriteInteger("Variaveis", "NumCCF", NumCCF);
            ini.WriteInteger("Variaveis", "NumGNF", NumGNF);
        }
        ECF().Ativar();
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

    void ExecutaBalcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }

    TZIVoECFVirtual Virtual;
};
