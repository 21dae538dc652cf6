// The day's fixture and the checks made from outside the program once the day is over.
#include "Ambiente.h"
#include "TesteDia.h"

#include "Aplicacao.h"
#include "ClienteVO.h"
#include "RelogioTeste.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>

void LimpaGlobais()
{
    LimpaGlobaisDaVenda();
    gMenuAberto = false;
    gOperadorLogado = false;
    gHoraUltimoRelatorio.clear();
}

void TesteDia::SetUp()
{
    TesteBanco::SetUp();
    if (HasFatalFailure())
        return;
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
    LimpaGlobais();
    TesteAmbiente::Apaga(ArquivoPedidosTEF(PastaPrograma()));
    // The printer's journals start empty with each case (a case run before in this
    // process may have left its own).
    TesteAmbiente::Apaga(ArquivoPagamentosImpressora(PastaPrograma()));
    TesteAmbiente::Apaga(ArquivoPagamentosEmulador(PastaPrograma()));
    TesteAmbiente::Apaga(ArquivoCancelamentosImpressora(PastaPrograma()));
    TesteAmbiente::Apaga(PastaPrograma() + "impressora-ultimo-estado.txt");
    TesteAmbiente::Apaga(PastaPrograma() + "PagamentosNaImpressora.txt");
    TDia::PreparaLoja(Conexao);
    TDia::EscreveConfiguracao(Tipo(), BancoTeste::Parametros("Conexao"), BancoTeste::Parametros("ConexaoBalcao"));
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
    TesteAmbiente::Apaga(Estado());
    {
        TIniFile ini(Estado());
        ini.WriteInteger("Variaveis", "Estado", estLivre);
        ini.WriteInteger("Variaveis", "NumCupom", 1233);
        ini.WriteInteger("Variaveis", "NumCCF", 566);
    }
    Virtual.SetECF(FDataModule->ZIVoECF.get());
    TDia::PreparaImpressora(*FDataModule->ZIVoECF);
}

void TesteDia::GuardaBancos(const QString& Pasta)
{
    const QString local = BancoTeste::Parametros("Conexao").value(0).mid(9);
    const QString balcao = BancoTeste::Parametros("ConexaoBalcao").value(0).mid(9);
    FDataModule->ZIVoECF->Desativar();
    delete FDataModule;
    FDataModule = nullptr;
    Conexao = QSqlDatabase();
    ConexaoBalcao = QSqlDatabase();
    BancoTeste::Fecha("Conexao");
    BancoTeste::Fecha("ConexaoBalcao");
    QFile::copy(local, Pasta + "local.fdb");
    QFile::copy(balcao, Pasta + "balcao.fdb");
}

void TesteDia::TearDown()
{
    delete FCaixa;
    FCaixa = nullptr;
    TAplicacao::InstalaTratador({});
    TAplicacao::CancelaTerminate();
    LimpaGlobais();
    delete FDataModule;
    FDataModule = nullptr;
    TesteAmbiente::Apaga(Estado());
    TesteBanco::TearDown();
}

namespace {

QStringList Linhas(QSqlDatabase Db, const QString& Sql)
{
    QSqlQuery q(Db);
    QStringList linhas;
    if (!q.exec(Sql)) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return linhas;
    }
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                campos << "<null>";
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                campos << QString::number(v.toDouble(), 'f', 2);
            else
                campos << v.toString().trimmed();
        }
        linhas << campos.join(u'|');
    }
    return linhas;
}

}  // namespace

namespace {

// The digests as `openssl md5` prints them for the texts' bytes (one byte per
// character), in their order: one run for all, each text in a file of its own.
QStringList Md5s(const QStringList& Textos)
{
    if (Textos.isEmpty())
        return {};
    QTemporaryDir pasta(TesteAmbiente::PastaTemporaria() + "/md5-XXXXXX");
    QStringList arquivos;
    for (int i = 0; i < Textos.size(); ++i) {
        QFile f(pasta.filePath(QString::number(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(Textos[i].toLatin1()) < 0) {
            ADD_FAILURE() << "não foi possível gravar " << f.fileName().toStdString();
            return {};
        }
        arquivos << f.fileName();
    }
    QProcess openssl;
    openssl.start("openssl", QStringList{"md5", "-r"} << arquivos);
    if (!openssl.waitForStarted(10000)) {
        ADD_FAILURE() << "openssl não iniciou";
        return {};
    }
    openssl.waitForFinished(60000);
    QStringList digestos;
    for (const QString& linha : QString::fromLatin1(openssl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        digestos << linha.section(' ', 0, 0).trimmed();
    EXPECT_EQ(digestos.size(), Textos.size()) << openssl.readAllStandardError().toStdString();
    return digestos;
}

// Money and quantities as the hash texts hold them: fixed decimals, decimal comma.
QString V(const QString& Numero) { return QString::number(Numero.toDouble(), 'f', 2).replace('.', ','); }
QString Q(const QString& Numero) { return QString::number(Numero.toDouble(), 'f', 3).replace('.', ','); }

// Every HASH_TRIPA of the sale rows, the payment rows and the fiscal records, worked
// out again from the row's own columns.
void ConfereHashes(QSqlDatabase Db)
{
    const QString serie = Linhas(Db, "select SERIE from ECF_IMPRESSORA where ID = 1").value(0);
    struct TTabela {
        const char* Sql;
        std::function<QString(const QStringList&)> Texto;
    };
    const TTabela tabelas[] = {
        {"select ID, CCF, COO, VALOR_FINAL, STATUS_VENDA, coalesce(CUPOM_CANCELADO, ''), HASH_TRIPA from "
         "ECF_VENDA_CABECALHO where HASH_TRIPA is not null order by ID",
         [&](const QStringList& c) { return c[0] + c[1] + c[2] + V(c[3]) + serie + c[4] + c[5] + "0"; }},
        {"select COO, CCF, GTIN, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, TOTALIZADOR_PARCIAL, CANCELADO, HASH_TRIPA "
         "from ECF_VENDA_DETALHE order by ID",
         [&](const QStringList& c) {
             return serie + c[0] + c[1] + c[2] + Q(c[3]) + V(c[4]) + V(c[5]) + c[6] + c[7] + "0";
         }},
        {"select COO, CCF, coalesce(GNF, 0), HASH_TRIPA from ECF_TOTAL_TIPO_PGTO order by ID",
         [&](const QStringList& c) { return serie + c[0] + c[1] + c[2] + "0"; }},
        {"select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, CRZ, HASH_TRIPA from R03 order by ID",
         [&](const QStringList& c) { return c[0] + V(c[1]) + c[2] + serie + "0"; }},
    };
    struct TLinha {
        const char* Sql;
        QString Linha, Hash;
    };
    QList<TLinha> linhas;
    QStringList textos;
    for (const TTabela& t : tabelas)
        for (const QString& l : Linhas(Db, t.Sql)) {
            const QStringList c = l.split('|');
            linhas.append({t.Sql, l, c.last()});
            textos << t.Texto(c);
        }
    const QStringList digestos = Md5s(textos);
    for (int i = 0; i < linhas.size() && i < digestos.size(); ++i)
        EXPECT_EQ(linhas[i].Hash, digestos[i]) << linhas[i].Sql << "\n" << linhas[i].Linha.toStdString();
}

// The sale rows of the day, in a form that does not depend on the ids.
QStringList Vendas(QSqlDatabase Db, const char* Status)
{
    return Linhas(Db, QStringLiteral("select d.GTIN, d.QUANTIDADE, d.VALOR_UNITARIO, d.TOTAL_ITEM, d.CANCELADO from "
                                     "ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                                     "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = '%1' order by c.ID, d.ID")
                          .arg(QLatin1String(Status)));
}

QString Reais(const Currency& C) { return QString::number(C.ToDouble(), 'f', 2); }

// The payments the emulator's state file held last for each coupon (its journal): per
// COO, the method and amount of each (the change negative).
QMap<int, QList<std::pair<QString, Currency>>> PagamentosNoEmulador(const QString& Pasta)
{
    QMap<int, QList<std::pair<QString, Currency>>> r;
    const QString diario = QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPagamentosEmulador(Pasta)));
    for (const QString& l : diario.split('\n', Qt::SkipEmptyParts)) {
        const QStringList campos = l.split(' ');
        QList<std::pair<QString, Currency>> pagamentos;
        for (const QString& p : campos.mid(4))
            pagamentos.append({p.section(':', 0, 0), Currency::FromString(p.section(':', 1, 1))});
        r[campos.value(0).toInt()] = pagamentos;
    }
    return r;
}

// A money amount as the coupon prints it ("1.234,56"), the last field of the line.
Currency ValorImpresso(const QString& Linha)
{
    QString t = Linha.simplified().section(' ', -1);
    t.remove(u'.').replace(u',', u'.');
    return Currency::FromString(t);
}

// Each finished sale's received amount and change: the emulator's state file registered
// them (payments and change of its coupon), the coupon printed them (SOMA, or its one
// payment, and TROCO), and the sale row stores them, all alike.
// The emulator's paper: the lines of each document, from its header line with
// "COO:nnnnnn".
QMap<int, QStringList> PapelPorCOO(const QString& Pasta)
{
    QMap<int, QStringList> documentos;
    static const QRegularExpression cabecalho(QStringLiteral("COO:(\\d{6})"));
    int coo = 0;
    const QString papel = QString::fromLatin1(TesteAmbiente::LeArquivo(Pasta + "cupom.txt"));
    for (QString l : papel.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        // The printer's commands are not paper: ESC and the byte after it (the reset
        // a restarted till sends first), then the single control bytes.
        l.remove(QRegularExpression(QStringLiteral("\\x1b.|[\\x00-\\x1f]")));
        if (const QRegularExpressionMatch m = cabecalho.match(l); m.hasMatch())
            coo = m.captured(1).toInt();
        documentos[coo] << l;
    }
    return documentos;
}

void ConfereRecebidoNoEmulador(const QString& Pasta, QSqlDatabase Db)
{
    const auto pagamentos = PagamentosNoEmulador(Pasta);
    const QMap<int, QStringList> cupons = PapelPorCOO(Pasta);
    for (const QString& venda : Linhas(Db, "select COO, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where "
                                           "STATUS_VENDA = 'F' order by ID")) {
        const int coo = venda.section('|', 0, 0).toInt();
        SCOPED_TRACE(QString("COO %1").arg(coo).toStdString());
        Currency recebido, troco;
        for (const auto& [forma, valor] : pagamentos.value(coo))
            (valor > Currency() ? recebido : troco) += valor;
        troco = Currency() - troco;
        const QString gravado = venda.section('|', 1, 2);
        EXPECT_EQ(Reais(recebido) + "|" + Reais(troco), gravado) << "o arquivo de estado do emulador";
        // On paper: the last SOMA of the coupon, else its payment line (one payment only),
        // and the last TROCO.
        Currency soma, trocoImpresso, pagamento;
        bool temSoma = false;
        for (const QString& l : cupons.value(coo)) {
            if (l.startsWith(QLatin1String("SOMA  R$"))) {
                soma = ValorImpresso(l);
                temSoma = true;
            } else if (l.startsWith(QLatin1String("TROCO  R$")))
                trocoImpresso = ValorImpresso(l);
            else if (l.startsWith(QLatin1String("DINHEIRO ")) || l.startsWith(QLatin1String("CARTAO ")) ||
                     l.startsWith(QLatin1String("CHEQUE ")))
                pagamento = ValorImpresso(l);
        }
        EXPECT_EQ(Reais(temSoma ? soma : pagamento) + "|" + Reais(trocoImpresso), gravado)
            << "o cupom impresso\n" << cupons.value(coo).join('\n').toStdString();
    }
}

}  // namespace

void ConferePapelDoEmulador(const QString& Pasta)
{
    // Printed bytes as paper shows them: the drawer's command, ESC and the byte after it,
    // and the other control bytes (line ends aside) taken out; one line each.
    const auto linhas = [](QByteArray Bytes) {
        Bytes.replace("\x1Bv\x96", "");
        QByteArray r;
        for (qsizetype i = 0; i < Bytes.size(); ++i) {
            const char c = Bytes.at(i);
            if (c == '\x1B')
                ++i;
            else if (quint8(c) >= 0x20 || c == '\n')
                r += c;
        }
        return r.split('\n');
    };
    // The detail memory's printed lines ("T" records: their third field), in file order.
    QByteArray memoria;
    for (QByteArray l : TesteAmbiente::LeArquivo(Pasta + "ZIVoECF001.MFD").split('\n'))
        if (l.startsWith("T|"))
            memoria += QByteArray::fromPercentEncoding(l.split('|').value(2)) + '\n';
    const QList<QByteArray> papel = linhas(TesteAmbiente::LeArquivo(Pasta + "cupom.txt"));
    const QList<QByteArray> fita = linhas(memoria);
    qsizetype i = 0;
    while (i < papel.size() && i < fita.size() && papel.at(i) == fita.at(i))
        ++i;
    EXPECT_TRUE(i == papel.size() && i == fita.size())
        << "o papel do emulador e a sua memória de fita detalhe diferem na linha " << i + 1 << ":\npapel: "
        << papel.mid(std::max<qsizetype>(0, i - 3), 7).join('\n').toStdString() << "\nmemória: "
        << fita.mid(std::max<qsizetype>(0, i - 3), 7).join('\n').toStdString();
}

void ConfereDia(const QString& Pasta, QSqlDatabase Db, bool Exato)
{
    if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
        for (const char* sql :
             {"select * from ECF_VENDA_CABECALHO order by ID", "select * from ECF_VENDA_DETALHE order by ID",
              "select * from ECF_TOTAL_TIPO_PGTO order by ID", "select * from ECF_MOVIMENTO",
              "select * from ECF_SUPRIMENTO", "select * from ECF_SANGRIA", "select * from ECF_FECHAMENTO",
              "select * from R02", "select * from R03", "select * from R06 order by ID"})
            std::printf("== %s\n%s\n", sql, qPrintable(Linhas(Db, sql).join('\n')));
    const QByteArray estado = TesteAmbiente::LeArquivo(ArquivoEstadoImpressora(Pasta));
    const bool emulador = QFile::exists(ArquivoPagamentosEmulador(Pasta));
    if (qEnvironmentVariableIsSet("PDV_E2E_MOSTRA"))
        std::printf("== estado\n%s\n", estado.constData());

    const TFigurasDoDia& f = Figuras();
    // Every state and INI file of the program folder parses: sections and key=value lines.
    for (const QFileInfo& ini : QDir(Pasta).entryInfoList({"*.ini", "*.INI"}, QDir::Files)) {
        const QStringList linhas = QString::fromLatin1(TesteAmbiente::LeArquivo(ini.filePath())).split(QRegularExpression("\r?\n"));
        for (const QString& l : linhas)
            EXPECT_TRUE(l.isEmpty() || l.startsWith('[') || l.startsWith(';') || l.contains('='))
                << ini.fileName().toStdString() << ": " << l.toStdString();
    }
    const TIniFile ini = TIniFile::DoTexto(QString::fromLatin1(estado));

    // One movement, closed, with its fund, top-up and withdrawal; one Z.
    EXPECT_EQ(Linhas(Db, "select STATUS_MOVIMENTO, TOTAL_SUPRIMENTO, TOTAL_SANGRIA from ECF_MOVIMENTO"),
              QStringList{"F|" + Reais(f.Fundo + f.Suprimento) + "|" + Reais(f.Sangria)});
    EXPECT_EQ(Linhas(Db, "select VALOR from ECF_SUPRIMENTO order by ID"),
              (QStringList{Reais(f.Fundo), Reais(f.Suprimento)}));
    EXPECT_EQ(Linhas(Db, "select VALOR from ECF_SANGRIA"), QStringList{Reais(f.Sangria)});
    EXPECT_EQ(Linhas(Db, "select TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO order by ID"),
              (QStringList{"DINHEIRO|" + Reais(f.DinheiroContado), "CARTAO|" + Reais(f.CartaoContado)}));
    EXPECT_EQ(Linhas(Db, "select count(*) from R02"), QStringList{"1"});

    // No sale lost or doubled: the two finished sales hold the script's items, once.
    EXPECT_EQ(Vendas(Db, "F"), (QStringList{"7891000100103|1.00|9.90|9.90|N", "1001|2.00|2.35|4.70|N",
                                            "123456|0.75|30.00|22.50|N", "7891000100202|2.00|15.00|30.00|N",
                                            "7891000100103|1.00|9.90|9.90|S"}));
    // Each finished sale paid once, as the script pays it (a card undone at a restart and
    // approved again is stored once); no card transaction left pending.
    EXPECT_EQ(Linhas(Db, "select p.ID_ECF_TIPO_PAGAMENTO, p.VALOR, p.ESTORNO from ECF_TOTAL_TIPO_PGTO p join "
                         "ECF_VENDA_CABECALHO c on c.ID = p.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' "
                         "order by c.ID, p.ID_ECF_TIPO_PAGAMENTO"),
              (QStringList{"1|" + Reais(f.Dinheiro1) + "|N", "1|" + Reais(f.Dinheiro2) + "|N",
                           "3|" + Reais(f.Cartao2) + "|N"}));
    EXPECT_EQ(QDir(Pasta + "TEF").entryList({"ZIVo_*.tef"}, QDir::Files), QStringList());
    // Each card charged once and only with its sale stored: by the manager's journal,
    // the cards confirmed and never undone are exactly those the finished sales hold.
    {
        const QString diario = QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPedidosTEF(Pasta)));
        QSet<QString> confirmados, desfeitos;
        for (const QString& l : diario.split('\n', Qt::SkipEmptyParts)) {
            const QString pedido = l.section(' ', 0, 0), nsu = l.section(' ', 1, 1);
            if (pedido == "CNF")
                confirmados << nsu;
            else if (pedido == "NCN" || pedido == "CNC")
                desfeitos << nsu;
        }
        QStringList cobrados = (confirmados - desfeitos).values();
        cobrados.sort();
        QStringList gravados = Linhas(Db, "select p.NSU from ECF_TOTAL_TIPO_PGTO p join ECF_VENDA_CABECALHO c on c.ID = "
                                          "p.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' and p.ESTORNO = 'N' "
                                          "and p.NSU is not null");
        gravados.sort();
        EXPECT_EQ(cobrados, gravados) << diario.toStdString();
        EXPECT_EQ(gravados.size(), 1) << diario.toStdString();
    }
    // Each printer payment counted once: for each finished sale's coupon and payment
    // method, what the printer was paid (its journal) is what the database holds.
    {
        const QString diario = QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoPagamentosImpressora(Pasta)));
        QMap<QString, Currency> naImpressora, gravados;
        QSet<int> coos;
        for (const QString& l : Linhas(Db, "select c.COO, t.CODIGO, p.VALOR from ECF_TOTAL_TIPO_PGTO p join "
                                           "ECF_VENDA_CABECALHO c on c.ID = p.ID_ECF_VENDA_CABECALHO join "
                                           "ECF_TIPO_PAGAMENTO t on t.ID = p.ID_ECF_TIPO_PAGAMENTO where "
                                           "c.STATUS_VENDA = 'F' and p.ESTORNO = 'N'")) {
            coos << l.section('|', 0, 0).toInt();
            gravados[l.section('|', 0, 0) + u' ' + l.section('|', 1, 1).trimmed()] += Currency::FromString(l.section('|', 2, 2));
        }
        if (emulador) {
            // The emulator: what its state file registered last for each coupon.
            for (const auto& [coo, pagamentos] : PagamentosNoEmulador(Pasta).asKeyValueRange())
                if (coos.contains(coo))
                    for (const auto& [forma, valor] : pagamentos)
                        if (valor > Currency())
                            naImpressora[QString::number(coo) + u' ' + forma] += valor;
        } else {
            for (const QString& l : diario.split('\n', Qt::SkipEmptyParts))
                if (const int coo = l.section(' ', 0, 0).toInt(); coos.contains(coo))
                    naImpressora[QString::number(coo) + u' ' + l.section(' ', 1, 1)] += Currency::FromString(l.section(' ', 2, 2));
        }
        const auto texto = [](const QMap<QString, Currency>& M) {
            QStringList r;
            for (auto i = M.cbegin(); i != M.cend(); ++i)
                r << i.key() + u'=' + i.value().ToString();
            return r;
        };
        EXPECT_EQ(texto(naImpressora), texto(gravados)) << diario.toStdString();
    }
    if (emulador) {
        ConfereRecebidoNoEmulador(Pasta, Db);
        ConferePapelDoEmulador(Pasta);
    }
    EXPECT_EQ(Linhas(Db, "select VALOR_VENDA, DESCONTO, VALOR_FINAL from ECF_VENDA_CABECALHO where STATUS_VENDA = "
                         "'F' order by ID"),
              (QStringList{Reais(f.Venda1) + "|0.00|" + Reais(f.Venda1),
                           Reais(f.Venda2Bruto - f.Venda2Cancelado) + "|" + Reais(f.Venda2Desconto) + "|" +
                               Reais(f.Venda2)}));

    // The printer and the database agree: the last document is the Z of R02, the
    // coupons counted, the gross total grown by every coupon.
    const QStringList r02 = Linhas(Db, "select COO, CRZ, VENDA_BRUTA, GRANDE_TOTAL from R02");
    if (emulador) {
        // After the month's first Z the emulator prints the month's fiscal-memory reading.
        const QMap<int, QStringList> papel = PapelPorCOO(Pasta);
        for (int coo = r02.value(0).section('|', 0, 0).toInt() + 1;
             coo <= ini.ReadString("Variaveis", "NumCupom", "").toInt(); ++coo)
            EXPECT_TRUE(papel.value(coo).join('\n').contains("LEITURA DA MEMORIA FISCAL")) << coo;
    } else
        EXPECT_EQ(r02.value(0).section('|', 0, 0), ini.ReadString("Variaveis", "NumCupom", ""));
    EXPECT_EQ(r02.value(0).section('|', 3, 3).toDouble(), ini.ReadFloat("Variaveis", "GrandeTotal", -1));
    EXPECT_EQ(ini.ReadInteger("Variaveis", "ReducoesZ", 0), 1);
    // The printer's day totals hold what the database holds, once: the net sales of the
    // rate, the discount and the cash receipts (the fund is on the opening report).
    // Cancellations may differ: a coupon lost in a stop is cancelled and sold again. The
    // emulator, as a fiscal printer, keeps a cancelled coupon's discount in the day's
    // discounts (its cancellation counts the coupon's net): its discounts are those
    // printed on the day's coupons, each coupon once.
    Currency descontos = f.Venda2Desconto;
    if (emulador) {
        descontos = Currency();
        for (const QStringList& documento : PapelPorCOO(Pasta)) {
            Currency desconto;
            for (const QString& l : documento)
                if (l.startsWith(QLatin1String("Desconto ")))
                    desconto = ValorImpresso(l);
            descontos += desconto < Currency() ? Currency() - desconto : desconto;
        }
    }
    EXPECT_EQ(Linhas(Db, "select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO from R03 where TOTALIZADOR_PARCIAL in "
                         "('07T1800', 'OPNF', 'DT') order by ID"),
              (QStringList{"07T1800|" + Reais(f.Venda1 + f.Venda2), "OPNF|" + Reais(f.Suprimento + f.Sangria),
                           "DT|" + Reais(descontos)}));
    if (emulador)
        EXPECT_GE(descontos, f.Venda2Desconto) << "o desconto da venda 2 no papel";
    ConfereHashes(Db);

    if (!Exato)
        return;
    // The documents of the day in the script's order, each with the next COO.
    const QStringList documentos = {"abertura", "suprimento", "venda 1", "venda 2", "comprovante TEF", "venda 3",
                                    "cancelamento", "sangria", "fechamento", "Z"};
    const auto coo = [&documentos](const char* Documento) { return QString::number(1234 + documentos.indexOf(Documento)); };
    EXPECT_EQ(Vendas(Db, "C"), QStringList{"7891000100103|1.00|9.90|9.90|N"});
    EXPECT_EQ(Linhas(Db, "select COO, CCF, STATUS_VENDA, VALOR_VENDA, DESCONTO, VALOR_FINAL, VALOR_RECEBIDO, TROCO, "
                         "VALOR_CANCELADO from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{coo("venda 1") + "|567|F|" + Reais(f.Venda1) + "|0.00|" + Reais(f.Venda1) + "|" +
                               Reais(f.Dinheiro1) + "|" + Reais(f.Troco1) + "|0.00",
                           coo("venda 2") + "|568|F|" + Reais(f.Venda2Bruto - f.Venda2Cancelado) + "|" +
                               Reais(f.Venda2Desconto) + "|" + Reais(f.Venda2) + "|" + Reais(f.Venda2) + "|0.00|0.00",
                           coo("venda 3") + "|569|C|" + Reais(f.Venda3) + "|0.00|" + Reais(f.Venda3) + "|" +
                               Reais(f.Dinheiro3) + "|" + Reais(f.Troco3) + "|" + Reais(f.Venda3)}));
    EXPECT_EQ(Linhas(Db, "select COO, ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO, coalesce(NSU, '') from "
                         "ECF_TOTAL_TIPO_PGTO order by ID"),
              (QStringList{coo("venda 1") + "|1|" + Reais(f.Dinheiro1) + "|N|",
                           coo("venda 2") + "|1|" + Reais(f.Dinheiro2) + "|N|",
                           coo("venda 2") + "|3|" + Reais(f.Cartao2) + "|N|777",
                           coo("venda 3") + "|1|" + Reais(f.Dinheiro3) + "|S|"}));
    // The movement's totals as the closing report prints them: what was sold (the
    // cancelled coupon not) and its discount; the final total of every coupon, what was
    // received, the change given and what was cancelled.
    EXPECT_EQ(Linhas(Db, "select TOTAL_VENDA, TOTAL_DESCONTO, TOTAL_ACRESCIMO, TOTAL_FINAL, TOTAL_RECEBIDO, "
                         "TOTAL_TROCO, TOTAL_CANCELADO from ECF_MOVIMENTO"),
              QStringList{Reais(f.Venda1 + f.Venda2) + "|" + Reais(f.Venda2Desconto) + "|0.00|" +
                          Reais(f.Venda1 + f.Venda2 + f.Venda3) + "|" + Reais(f.Dinheiro1 + f.Venda2 + f.Dinheiro3) +
                          "|" + Reais(f.Troco1 + f.Troco3) + "|" + Reais(f.Venda3)});
    // The Z: gross sales count every item registered; the totals of the rate, the
    // discount, the cancellations and the non-fiscal operations.
    const Currency bruto = f.Venda1 + f.Venda2Bruto + f.Venda3;
    EXPECT_EQ(r02.value(0), coo("Z") + "|1|" + Reais(bruto) + "|" + Reais(bruto));
    EXPECT_EQ(Linhas(Db, "select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO from R03 where VALOR_ACUMULADO <> 0 order by ID"),
              (QStringList{"07T1800|" + Reais(f.Venda1 + f.Venda2), "OPNF|" + Reais(f.Suprimento + f.Sangria),
                           "DT|" + Reais(f.Venda2Desconto), "Can-T|" + Reais(f.Venda2Cancelado + f.Venda3)}));
    EXPECT_EQ(Linhas(Db, "select COO, DENOMINACAO from R06 order by ID"),
              (QStringList{coo("abertura") + "|RG", coo("suprimento") + "|CN", coo("comprovante TEF") + "|CC",
                           coo("sangria") + "|CN", coo("fechamento") + "|RG"}));
    EXPECT_EQ(ini.ReadString("Variaveis", "NumCCF", ""), "569");
    EXPECT_EQ(ini.ReadFloat("Variaveis", "GrandeTotal", 0), bruto.ToDouble());

    // The registers file of the Z: A2 holds the day's sales per payment means, the change
    // taken off the cash; its coupon lines are valid (no '?' of an altered record) and
    // every line holds printable bytes only, as long as its layout.
    const QByteArray registros = TesteAmbiente::LeArquivo(Pasta + "RegistrosPAF.txt");
    const QString dia = Linhas(Db, "select min(DATA_VENDA) from ECF_VENDA_CABECALHO").value(0).remove('-');
    const auto a2 = [&dia](const char* Meio, Currency Valor) {
        return "A2" + dia + QString::fromLatin1(Meio).leftJustified(25) + "1" +
               QString::number(Valor.Raw() / 100).rightJustified(12, '0');
    };
    QStringList linhasA2;
    const QMap<QString, int> tamanhos{{"A2", 48}, {"R04", 197}, {"R05", 274}, {"R07", 112}};
    for (const QByteArray& l : registros.split('\n')) {
        const QByteArray linha = l.chopped(l.endsWith('\r') ? 1 : 0);
        if (linha.isEmpty() || linha.startsWith("EAD"))
            continue;
        for (const char b : linha)
            EXPECT_TRUE(uchar(b) >= 0x20 && uchar(b) != 0x7F) << linha.toStdString();
        const QString tipo = QString::fromLatin1(linha.left(linha.startsWith("A2") ? 2 : 3));
        if (tamanhos.contains(tipo)) {
            EXPECT_EQ(linha.size(), tamanhos[tipo]) << linha.toStdString();
            EXPECT_FALSE(linha.contains('?')) << linha.toStdString();
        }
        if (tipo == "A2")
            linhasA2 << QString::fromLatin1(linha);
    }
    EXPECT_EQ(linhasA2, (QStringList{a2("CARTAO", f.Cartao2), a2("DINHEIRO", f.Venda1 + f.Dinheiro2)}));
}
