// The totaliser control (C) and pump maintenance (B) register files: read from the
// fuelings and interventions of a date range, written and signed (openssl checks the
// EAD line), the records kept in the component.
#include "Ambiente.h"
#include "Caminhos.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "EAD.h"
#include "IniFile.h"
#include "Relogio.h"
#include "UControleEncerrantes.h"
#include "UDataModule.h"
#include "UManutencaoBombas.h"
#include "paf/ZIVoPAF.h"
#include "paf/ZIVoPAF_B_Class.h"
#include "paf/ZIVoPAF_C_Class.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Sets up a station and a fresh signing key, lets the tests produce the files through the screens,
// and checks them through Corpo. The component's records are checked as well as the file, because
// a fault in reading the tables and one in writing the lines show up in different places.
class RegistrosBomba : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        Pasta = PastaPrograma();
        // Makes a throwaway RSA key pair in the program folder: the program signs with the private
        // half, and openssl later checks with the public one.
        Sh("openssl genrsa -out chave-ead.pem 1024 2>/dev/null && openssl rsa -in chave-ead.pem -pubout -out "
           "pub-ead.pem 2>/dev/null");
        TIniFile(Pasta + "Conexao.ini").WriteString("EAD", "ArquivoChavePrivada", Pasta + "chave-ead.pem");
        // The key from the file, not from key parts loaded earlier in the run.
        TEAD_Class::CarregaPartesChave(Pasta + "nada");
        Produto(50, "50", "GASOLINA COMUM", "5.899", 100, 1);
        Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 50, 10000)");
        Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (2, 2)");
        // Ids and numbers differ on purpose of the checks: nozzle id 9 has number 5, so a register
        // showing 9 would have taken the wrong column.
        Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, PRECO_BICO) values (9, 1, 2, 5, 5.899)");
    }
    void TearDown() override
    {
        // The section names a key file that is deleted just below, so it has to go too.
        TIniFile(Pasta + "Conexao.ini").EraseSection("EAD");
        for (const char* Nome : {"PAF_C.txt", "chave-ead.pem", "pub-ead.pem", "corpo.bin", "sig.bin"})
            TesteAmbiente::Apaga(Pasta + Nome);
        TesteAmbiente::Apaga(CaminhoLocal("c:\\yelvorn\\"));
        if (FDataModule) {  // none when the set-up failed before making it
            // The records live in the component, not in the screens, so closing a screen doesn't
            // empty them. They are cleared before the base tear-down, while FDataModule can still
            // be reached.
            FDataModule->ZIVoPAF->PAF_B().LimpaRegistros();
            FDataModule->ZIVoPAF->PAF_C().LimpaRegistros();
        }
        TesteCaixa::TearDown();
    }
    // Commands run in the program folder, so key and signature files can be given by bare name.
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }
    // The lines before the EAD line, after openssl accepted the signature.
    QStringList Corpo(const QString& Arquivo)
    {
        const QByteArray Tudo = TesteAmbiente::LeArquivo(Arquivo);
        // Adding 2 steps over the line break, which belongs to the signed text. If there is no EAD
        // line, lastIndexOf gives -1 and Ead becomes 1, which the next check catches.
        const qsizetype Ead = Tudo.lastIndexOf("\r\nEAD") + 2;
        EXPECT_GT(Ead, 2) << Tudo.toStdString();
        TesteAmbiente::EscreveArquivo(Pasta + "corpo.bin", Tudo.left(Ead));
        // Ead + 3 skips the letters EAD; the rest of that line is the signature in hexadecimal.
        TesteAmbiente::EscreveArquivo(Pasta + "sig.bin", QByteArray::fromHex(Tudo.mid(Ead + 3).trimmed()));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub-ead.pem -signature sig.bin corpo.bin"), "Verified OK\n");
        // Latin-1 turns each byte into one character, so column positions hold even with accents.
        // The text ends in a line break, which leaves an empty last entry to remove.
        QStringList Linhas = QString::fromLatin1(Tudo.left(Ead)).split("\r\n");
        Linhas.removeLast();
        return Linhas;
    }
    QString Pasta;
};

// Produces the totaliser file from fuelings of every status used here, then compares the records
// in memory with the fields of the written lines. Five fuelings go in; four fall within the dates
// chosen.
TEST_P(RegistrosBomba, ControleDeEncerrantes)
{
    const QString insere =
        "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, "
        "VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ, HASH_INCREMENTO, N_BICO, N_TANQUE, N_BOMBA, STATUS, "
        "NOTA_NF, DATA_ECF, HORA_ECF, COO, ECF_SERIE) values (9, ?, '09:10:00', ?, 5.899, 10, ?, ?, 1, -1, 5, 1, 2, ?, "
        "?, ?, ?, ?, ?)";
    const QVariant nulo;
    // Hides the fixture's Executa inside this test: values are bound one by one, and the empty
    // QVariant goes in as a null.
    auto Executa = [this](const QString& Sql, const QVariantList& V) {
        QSqlQuery q(Conexao);
        q.prepare(Sql);
        for (const QVariant& v : V)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    // Inserted out of order. The register is expected by initial totaliser, 1000, 1010, 1020.5,
    // 1030, which is neither the order of insertion nor that of the dates.
    Executa(insere, {QDate(2024, 3, 16), 10, 1030, 1040, 0, nulo, nulo, nulo, nulo, nulo});
    Executa(insere, {QDate(2024, 3, 15), 10, 1000, 1010, 2, nulo, nulo, nulo, nulo, nulo});
    Executa(insere, {QDate(2024, 3, 16), 10.5, 1010, 1020.5, 1, nulo, nulo, nulo, nulo, nulo});
    Executa("update ABASTECIMENTO set DATA_ECF = '2024-03-16', HORA_ECF = '11:12:13', COO = 345, "
            "ECF_SERIE = 'BE0123456789', HASH_INCREMENTO = -1 where STATUS = 1", {});
    Executa(insere, {QDate(2024, 3, 15), 9.5, 1020.5, 1030, 3, "000123", nulo, nulo, nulo, nulo});
    // Dated the 17th, one day after the range ends, so it must not appear in the register.
    Executa(insere, {QDate(2024, 3, 17), 1, 2000, 2001, 0, nulo, nulo, nulo, nulo, nulo});
    // Changed outside the program.
    Executa("update ABASTECIMENTO set VOLUME = 9 where ENCERRANTE_INICIAL = 1030", {});

    // The kept row count of the fuelings differs from the table: the header says so.
    Executa("delete from VERIFICACAO where TIPO = 'C2'", {});
    Executa("insert into VERIFICACAO (TIPO, QTDE) values ('C2', 99)", {});
    // Set to false first, so that a true value afterwards can come only from this run of the
    // screen.
    FDataModule->ZIVoPAF->PAF_C().RegistroC1.InclusaoExclusao = false;
    TFEncerrantes tela;
    EXPECT_EQ(tela.DateTimePickerInicio->date(), Hoje());
    EXPECT_TRUE(tela.BTNCONFIRMA->isDefault());  // Enter confirms
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/encerrantes.png");
    tela.DateTimePickerInicio->setDate(QDate(2024, 3, 15));
    tela.DateTimePickerFim->setDate(QDate(2024, 3, 16));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + Pasta + "PAF_C.txt");
        tela.BTNCONFIRMA->click();
    }
    const TPAF_C& c = FDataModule->ZIVoPAF->PAF_C();
    EXPECT_TRUE(c.RegistroC1.InclusaoExclusao);
    ASSERT_EQ(c.RegistroC2.Count(), 4);
    QStringList lidos;
    for (int i = 0; i < c.RegistroC2.Count(); ++i) {
        const TRegistroC2& r = c.RegistroC2.Items(i);
        lidos << QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(r.RegistroValido)
                     .arg(r.STATUS_ABASTECIMENTO, r.BOMBA, r.BICO, r.NRO_SERIE_ECF)
                     .arg(r.COO)
                     .arg(r.NRO_NOTA_FISCAL)
                     .arg(r.VOLUME.ToString(), r.ENCERRANTE_INICIAL.ToString());
    }
    // Volumes appear for the coupon and the note, while the calibration and the pending fueling
    // show 0. Note 000123 is read as the number 123. The leading 0 on the last record marks the
    // row whose volume was changed by the update.
    EXPECT_EQ(lidos, QStringList({"1|AFERIÇÃO|2|5||0|0|0|1000", "1|EMITIDOCFN|2|5|BE0123456789|345|0|10.5|1010",
                                  "1|EMITIDA NF|2|5||0|123|9.5|1020.5", "0|PENDENTE|2|5||0|0|0|1030"}))
        << lidos.join('\n').toStdString();
    EXPECT_EQ(c.RegistroC2.Items(1).DATA.date(), QDate(2024, 3, 16));
    // The coupon's time, not the 09:10:00 at which the fueling was made.
    EXPECT_EQ(c.RegistroC2.Items(1).HORA.time(), QTime(11, 12, 13));
    const QStringList linhas = Corpo(Pasta + "PAF_C.txt");
    // One C1 header, four C2 lines and the closing C9.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[0].startsWith("C1"));
    EXPECT_TRUE(linhas[5].startsWith("C9"));
    // The file read back (fields 12 to 16: status, printer serial, the coupon's date and
    // time, COO): the fueling sold carries its coupon; the others carry none.
    QStringList documentos;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(linhas[i].size(), 173) << linhas[i].toStdString();
        // Offsets count from 0: status at 104 (10 wide), serial at 114 (20), date at 134 (8), time
        // at 142 (6) and COO at 148 (9). Each field starts where the one before it ends.
        documentos << linhas[i].mid(104, 10) + u'|' + linhas[i].mid(114, 20) + u'|' + linhas[i].mid(134, 8) + u'|' +
                          linhas[i].mid(142, 6) + u'|' + linhas[i].mid(148, 9);
    }
    // What a fueling without a coupon carries: a blank serial of 20 spaces, then zeros for the
    // date and the time.
    const QString nenhum = QString(20, u' ') + "|00000000|000000|";
    EXPECT_EQ(documentos, QStringList({"AFERIÇÃO  |" + nenhum + "000000000",
                                       "EMITIDOCFN|BE0123456789        |20240316|111213|000000345",
                                       "EMITIDA NF|" + nenhum + "000000000", "PENDENTE  |" + nenhum + "000000000"}))
        << linhas.join('\n').toStdString();

    // Nothing in the range.
    tela.DateTimePickerInicio->setDate(QDate(2025, 1, 1));
    tela.DateTimePickerFim->setDate(QDate(2025, 1, 1));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não existe abastecimentos nessa data");
    tela.BTNCONFIRMA->click();
}

// Covers the pump maintenance file with one intervention, a reversed date range and an empty one.
TEST_P(RegistrosBomba, ManutencaoDeBombas)
{
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (4, 'L100')");
    Executa("insert into LACRE (ID, NUMERO_LACRE) values (5, 'L200')");
    Executa("insert into INTERVENCAO (ID, DATA_INTERVENCAO, NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO, NOME_INTERVENTOR, "
            "CNPJ_EMPRESA, CPF_INTERVENTOR, OBS) values (1, '2024-03-15', '77', 'TROCA DE PLACA', 'JOSE', "
            "'11222333000181', '12345678909', 'OBS')");
    // The row holds ids: pump 2, nozzle 9, seals 4 and 5. The register must turn them into the
    // nozzle number 5 and the seal numbers L100 and L200.
    Executa("insert into MOVIMENTO_INTERVENCAO (ID_INTERVENCAO, ID_BOMBA, ID_BICO, LACRE_REMOVIDO, LACRE_APLICADO, "
            "PARECER_TECNICO, DATA_SUBSTITUICAO, HORA_SUBSTITUICAO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR) "
            "values (1, 2, 9, 4, 5, 'OK', '2024-03-15', '14:15:16', 1070.5, 1080.125)");
    TFManutencaoBombas tela;
    EXPECT_EQ(tela.DateTimePickerFim->date(), Hoje());
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/manutencao-bombas.png");
    tela.DateTimePickerInicio->setDate(QDate(2024, 3, 15));
    // The end, 1 March, lies before the start, 15 March. One click then gives two messages: the
    // warning about the range and, after the correction, the notice of the file.
    tela.DateTimePickerFim->setDate(QDate(2024, 3, 1));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Intervalo de datas inválido, a data inicial é maior que a data final!")
            .Mensagem(Dialogs::mrOk, "Arquivo gerado na pasta c:\\yelvorn\\PAF_B.txt");
        tela.BtnConfirma->click();
    }
    // The screen moves the end up to the start date and carries on, which gives a range of one day
    // that holds the intervention.
    EXPECT_EQ(tela.DateTimePickerFim->date(), QDate(2024, 3, 15));
    const TPAF_B& b = FDataModule->ZIVoPAF->PAF_B();
    ASSERT_EQ(b.RegistroB2.Count(), 1);
    const TRegistroB2& r = b.RegistroB2.Items(0);
    EXPECT_EQ(r.BOMBA, "2");
    EXPECT_EQ(r.BICO, "5");
    EXPECT_EQ(r.NRO_LACRE_ANTES, "L100");
    EXPECT_EQ(r.NRO_LACRE_APOS, "L200");
    EXPECT_EQ(r.CPF_TECNICO, "12345678909");
    // The third decimal must survive; cut to two places, the reading would be 1080.12.
    EXPECT_EQ(r.ENCERRANTE_APOS.ToString(), "1080.125");
    EXPECT_EQ(r.HORA.time(), QTime(14, 15, 16));
    // The message shows the Windows path, while CaminhoLocal gives the place where the file lies
    // on this system.
    const QStringList linhas = Corpo(CaminhoLocal("c:\\yelvorn\\PAF_B.txt"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[1].startsWith("B2"));

    // The day after the intervention: an empty range gives only the message, with no notice of a
    // file.
    tela.DateTimePickerInicio->setDate(QDate(2024, 3, 16));
    tela.DateTimePickerFim->setDate(QDate(2024, 3, 16));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não existe movimento nessa data");
    tela.BtnConfirma->click();
}

PDV_TESTE_NOS_BANCOS(RegistrosBomba);

}  // namespace
