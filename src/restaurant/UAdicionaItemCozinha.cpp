// The order entry's kitchen orders: one ticket for the table on this computer's printer,
// or one per product group on the kitchen printers of this computer.
#include "UAdicionaItem.h"

#include "ArquivosDoPrograma.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "CozinhaTicket.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "ZIVoDevice.h"
#include "ZIVoPosPrinter.h"

#include <QFile>
#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

// Prints the order lines of a table whose SEL is 'S' as kitchen tickets and turns SEL to 'N' once
// the print call has returned. LeItens gathers lines and their ids, CozinhaTicket lays them out,
// ImprimeEscPos or ImprimeModelo sends them, and MarcaEnviados runs last with the same ids. A
// failure is thrown as an Exception past the marking step, so the lines of that ticket stay
// marked, and it reaches ImprimeCozinha, which reloads the list and shows the message.
const QString PastaRelatorios = QStringLiteral("C:\\Corvessa\\Relatorios\\");

// The marked lines of the table (of one group when Grupo >= 0), their ids and the first line's waiter.
QList<CozinhaTicket::TItem> LeItens(int Mesa, int Grupo, QList<int>& Ids, QString& Garcom)
{
    // The outer join keeps a line whose waiter is missing from TBVENDEDORES; its waiter name then
    // comes back null.
    QString sql = QStringLiteral(
        "SELECT D.DETALHEITEM,G.NOME,D.ID,D.QTDE,D.PRODUTO FROM TBCOMANDA_DETALHE AS D LEFT OUTER JOIN "
        "TBVENDEDORES AS G ON G.ID=D.ID_VENDEDOR WHERE D.MESA=? AND D.STATUS='A' AND D.SEL='S'");
    QVariantList valores{Mesa};
    // A negative Grupo means no group filter, as in the single ticket for the whole table.
    if (Grupo >= 0) {
        sql += QStringLiteral(" AND D.CODGRUPO=?");
        valores << Grupo;
    }
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, sql + QStringLiteral(" ORDER BY D.ID"), valores);
    QList<CozinhaTicket::TItem> itens;
    // Ids and itens grow together in the loop below, so Ids[i] is the line of itens[i]; the
    // composition pass and the later marking both rely on that.
    Ids.clear();
    Garcom.clear();
    while (q.next()) {
        if (Ids.isEmpty())
            Garcom = Texto(q.value(1));
        Ids << q.value(2).toInt();
        CozinhaTicket::TItem item;
        item.Detalhe = Texto(q.value(0));
        item.Qtde = FormatFloat(QStringLiteral("0.###"), ConsultaBanco::Numero(q.value(3)));
        item.Descricao = Texto(q.value(4));
        itens << item;
    }
    // Composition is read after the lines, once per type: "I" rows go to Adicionais and "E" rows
    // to Retiradas. The inner join leaves out a row whose product code is not in TBPRODUTO.
    QSqlQuery a(ConsultaBanco::Balcao());
    for (int i = 0; i < itens.size(); ++i) {
        for (const char* tipo : {"I", "E"}) {
            Executa(a, QStringLiteral("SELECT P.DESCRICAO FROM TBADICIONAIS AS A INNER JOIN TBPRODUTO AS P ON "
                                      "P.CODIGO=A.CODIGO WHERE A.IDITEM=? AND A.TIPO=? ORDER BY A.ID"),
                    {Ids[i], QString::fromLatin1(tipo)});
            while (a.next())
                (*tipo == 'I' ? itens[i].Adicionais : itens[i].Retiradas) << Texto(a.value(0));
        }
    }
    return itens;
}

// A device, a serial or parallel device file, "TCP:host:port", a print queue, or a file
// in the program folder: the path comes from the back office, and a ticket is never
// written elsewhere (TZIVoDevice::RecusaPortaExterna).
void ValidaCaminho(const QString& Caminho, bool Fila)
{
    const TZIVoDeviceTipo tipo = TZIVoDevice::TipoDaPorta(Caminho);
    bool valido = (tipo == dtSerial || tipo == dtParalela || tipo == dtTCP || tipo == dtRAW || tipo == dtInterna ||
                   tipo == dtArquivo) &&
                  ArquivosDoPrograma::RecusaPortaExterna(Caminho).isEmpty();
    // For a print queue this verdict replaces the one above: either a RAW port, or a bare name
    // without slash, backslash or colon that does not end in ".txt". "COZINHA" passes as a bare
    // name.
    if (Fila)
        valido = tipo == dtRAW || (!Caminho.isEmpty() && !Caminho.contains(u'/') && !Caminho.contains(u'\\')
                                   && !Caminho.contains(u':') && !Caminho.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive));
    if (!valido)
        throw Exception(QStringLiteral("Caminho de impressora inválido: ") + Caminho);
}

// Ends each row with CR LF, the last one too. It shares its name with ConsultaBanco::Texto, and
// the argument type picks between them.
QString Texto(const QStringList& Linhas)
{
    QString t;
    for (const QString& l : Linhas)
        t += l + QStringLiteral("\r\n");
    return t;
}

void ImprimeEscPos(const QStringList& Linhas, const QString& Caminho, const QString& Gaveta, const QString& Velocidade)
{
    ValidaCaminho(Caminho, false);
    // One printer object of the data module serves every ticket, so it is set up anew for the
    // path, drawer and speed of this one before printing.
    FDataModule->CarregaConfigImpressao(Caminho, Gaveta, Velocidade);
    TZIVoPosPrinter& p = *FDataModule->ZIVoPosPrinter1;
    try {
        p.Imprimir(Texto(Linhas), false, true, true, 1);
        p.CortarPapel(false);
    } catch (...) {
        // The printer is released on failure as well, then the error goes on to the caller so that
        // MarcaEnviados is not reached.
        p.Desativar();
        throw;
    }
    p.Desativar();
}

// The template's rows as plain text, one job on the queue named by the path's last part.
void ImprimeModelo(const QString& Modelo, const QList<CozinhaTicket::TLinhaImpre>& Linhas, const QString& Caminho)
{
    // Tests just that the template exists; the text itself is built from Linhas. A missing
    // template stops here, before the device is opened.
    if (!QFile::exists(CaminhoLocal(PastaRelatorios + Modelo)))
        throw Exception(QStringLiteral("Relatório não encontrado: ") + PastaRelatorios + Modelo);
    ValidaCaminho(Caminho, true);
    // The prefix is cut in any letter case and put back below, so "raw:COZINHA" and "COZINHA" both
    // open "RAW:COZINHA".
    const QString fila = Caminho.startsWith(QLatin1String("RAW:"), Qt::CaseInsensitive) ? Caminho.mid(4) : Caminho;
    QString texto;
    for (const CozinhaTicket::TLinhaImpre& l : Linhas) {
        texto += l.Qtde + u' ' + l.Descricao;
        if (!l.Marca.isEmpty())
            texto += u' ' + l.Marca;
        texto += QStringLiteral("\r\n");
    }
    TZIVoDevice dispositivo;
    dispositivo.SetPorta(QStringLiteral("RAW:") + fila);
    dispositivo.Ativar();
    try {
        dispositivo.EnviaString(texto.toUtf8());
    } catch (...) {
        dispositivo.Desativar();
        throw;
    }
    dispositivo.Desativar();
}

// Works on the ids that were read for the ticket, not on the table: a line marked while the ticket
// was printing keeps its SEL for the next one.
void MarcaEnviados(const QList<int>& Ids)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    for (int id : Ids)
        Executa(q, QStringLiteral("UPDATE TBCOMANDA_DETALHE SET SEL='N' WHERE ID=?"), {id});
}

// Takes the row with the lowest ID; without a row the name is empty.
QString NomeEmpresa()
{
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("SELECT RAZAO FROM TBEMPRESA ORDER BY ID"));
    return q.next() ? Texto(q.value(0)) : QString();
}

}  // namespace

void TFrmAdicionaItem::ImprimeCozinha()
{
    try {
        ImprimeTicketsCozinha(Mesa(), Impressora);
    } catch (const Exception& e) {
        // The list is reloaded on failure too, since tickets of earlier groups may already have
        // been printed and marked before the error.
        CarregaItensMesa();
        Dialogs::Mensagem(e.Message(), Dialogs::TituloErro, Dialogs::icErro);
        return;
    }
    CarregaItensMesa();
}

void TFrmAdicionaItem::ImprimeTicketsCozinha(int mesa, const TImpressoraMesa& Impressora)
{
    const bool modelo = gRetIMPD == QLatin1String("1");
    CozinhaTicket::TDados d;
    d.Empresa = NomeEmpresa();
    d.Mesa = QString::number(mesa);
    d.Momento = Agora();
    // An empty or non-numeric setting converts to 0, and a negative one is raised to 0.
    d.Salto = qMax(0, gRetSALTO1.toInt());
    d.Modelo = modelo;
    QList<int> ids;
    // Any value but "SIM", an empty one included, gives a single ticket for the table on the
    // printer passed in.
    if (gRetDIVGRUPO != QLatin1String("SIM")) {
        d.Tipo = CozinhaTicket::ttMesa;
        d.Largura = CozinhaTicket::LarguraDe(Impressora.Reduzido);
        d.Itens = LeItens(mesa, -1, ids, d.Garcom);
        if (modelo) {
            ImprimeModelo(QStringLiteral("FrOrdemCozinhaS.fr3"), CozinhaTicket::LinhasImpre(d), Impressora.Caminho);
        } else {
            QStringList linhas = CozinhaTicket::Linhas(d);
            if (Impressora.Gaveta == QLatin1String("ppTexto"))
                linhas = CozinhaTicket::RemoveTags(linhas);
            ImprimeEscPos(linhas, Impressora.Caminho, Impressora.Gaveta, Impressora.Velocidade);
        }
        MarcaEnviados(ids);
        return;
    }
    // The ticket kind follows the printer passed in and holds for all groups, while width, path,
    // drawer and speed come from the row of each group's printer.
    d.Tipo = Impressora.SomenteTexto == QLatin1String("SIM") ? CozinhaTicket::ttGrupoTexto : CozinhaTicket::ttGrupo;
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("SELECT CAMINHO, GAVETA, VELOCIDADE, REDUZIDO, GRUPO FROM TBTODOCAIXA WHERE IMPRIME='1' "
                              "AND PCCAIXA='NAO' AND COMPUTADOR=? ORDER BY ID"),
            {gNomeComputador});
    QSqlQuery g(ConsultaBanco::Balcao());
    while (q.next()) {
        const QString caminho = Texto(q.value(0)), gaveta = Texto(q.value(1)), velocidade = Texto(q.value(2));
        d.Largura = CozinhaTicket::LarguraDe(Texto(q.value(3)));
        d.Grupo = Texto(q.value(4));
        Executa(g, QStringLiteral("SELECT ID FROM TBGRUPOS WHERE DESCRICAO=?"), {d.Grupo});
        if (!g.next())
            return;
        d.Itens = LeItens(mesa, g.value(0).toInt(), ids, d.Garcom);
        // A group with no marked line gets no ticket, and its printer is not touched.
        if (d.Itens.isEmpty())
            continue;
        if (modelo) {
            ImprimeModelo(QStringLiteral("FrOrdemCozinha.fr3"), CozinhaTicket::LinhasImpre(d), caminho);
            MarcaEnviados(ids);
            Dorme(5000);
            continue;
        }
        QStringList linhas = CozinhaTicket::Linhas(d);
        if (gaveta == QLatin1String("ppTexto"))
            linhas << QStringLiteral("\x1bm");
        ImprimeEscPos(linhas, caminho, gaveta, velocidade);
        // Marked ticket by ticket, so a failure on a later printer leaves just the unprinted
        // groups marked. It also means that a second printer row for the same group finds these
        // lines no longer marked.
        MarcaEnviados(ids);
    }
}
