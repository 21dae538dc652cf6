#pragma once

#include "Ambiente.h"
#include "BancoTeste.h"
#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "UDataModule.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// The fiscal routines' tests: seeded local and back-office databases on each engine
// behind the data module; the configured printer is ECF_IMPRESSORA 1 with serial
// BE0123456789, and the connected one (gIdImpressora) is 1 too.
class TesteFiscal : public TesteBanco {
protected:
    bool ComCarga() const override { return true; }
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
        gConfiguracao = TConfiguracaoVO();
        gConfiguracao.IdImpressora = 1;
        gIdImpressora = 1;
        Biblioteca::gDecimaisQuantidade = 3;
        Biblioteca::gDecimaisValor = 2;
        Executa("update ECF_IMPRESSORA set SERIE = 'BE0123456789', MODELO = 'MP-4000 TH FI', MFD = 'S' where ID = 1");
    }
    void TearDown() override
    {
        delete FDataModule;
        FDataModule = nullptr;
        TesteBanco::TearDown();
    }

    static void ExecutaEm(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {})
    {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString() << " " << q.lastError().text().toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    void Executa(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(Conexao, Sql, Valores); }
    void ExecutaBalcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }

    // The rows of a select, each as its values joined by "|" ("<null>" for NULL,
    // numbers in their shortest form).
    static QStringList Linhas(QSqlDatabase Db, const QString& Sql)
    {
        QSqlQuery q(Db);
        QStringList linhas;
        if (!q.exec(Sql)) {
            ADD_FAILURE() << Sql.toStdString() << " " << q.lastError().text().toStdString();
            return linhas;
        }
        static const QRegularExpression decimal("^-?[0-9]+\\.[0-9]+$");
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    campos << "<null>";
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || decimal.match(v.toString()).hasMatch())
                    campos << QString::number(v.toString().toDouble(), 'g', 15);
                else if (v.typeId() == QMetaType::QDate)
                    campos << v.toDate().toString("yyyy-MM-dd");
                else
                    campos << v.toString().trimmed();
            }
            linhas << campos.join(u'|');
        }
        return linhas;
    }
    QStringList Linhas(const QString& Sql) { return Linhas(Conexao, Sql); }
    QString Valor(const QString& Sql) { return Linhas(Sql).value(0); }

    // MD5 of a text by md5sum, the independent check of the integrity columns.
    static QString Md5(const QString& Texto)
    {
        return QString::fromLatin1(TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), "printf '%s' '" + Texto + "' | md5sum").left(32));
    }
    // An update made outside the program: by isql-fb on Firebird, by the test itself on MySQL.
    void AtualizaFora(const QString& Sql)
    {
        if (Tipo() == BancoDados::bdFirebird) {
            const QString saida = BancoTeste::Isql("Conexao", (Sql + ";\nCOMMIT;").toUtf8());
            EXPECT_FALSE(saida.contains("error", Qt::CaseInsensitive)) << saida.toStdString();
        } else {
            Executa(Sql);
        }
    }
};
