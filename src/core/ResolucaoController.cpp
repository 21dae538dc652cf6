/*
 * Stores the screen-resolution records of the load and measures windows against the monitor.
 * GravaCargaResolucao only describes the table and leaves parsing and writing to
 * GravaRegistroCarga, which calls back ConsultaIdResolucao under MySQL. CabeNoMonitor builds on
 * Monitor.
 */
#include "ResolucaoController.h"

#include "RegistroCarga.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool TResolucaoController::ConsultaIdResolucao(int Id)
{
    return ConsultaIdTabela(QStringLiteral("ECF_RESOLUCAO"), Id);
}

bool TResolucaoController::GravaCargaResolucao(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_RESOLUCAO");
    // The order is that of the fields in the record, so moving a name would store values in the
    // wrong column.
    registro.Colunas = QStringList{"ID", "RESOLUCAO_TELA", "LARGURA", "ALTURA", "IMAGEM_TELA", "IMAGEM_MENUP", "IMAGEM_MENU",
                                   "IMAGEM_SUBMENU", "HOTTRACK_COLOR", "ITEM_STYLE_FONT_NAME", "ITEM_STYLE_FONT_COLOR",
                                   "ITEM_SEL_STYLE_COLOR", "LABEL_TOTAL_GERAL_FONT_COLOR", "ITEM_STYLE_FONT_STYLE",
                                   "EDITS_COLOR", "EDITS_FONT_COLOR", "EDITS_DISABLED_COLOR", "EDITS_FONT_NAME",
                                   "EDITS_FONT_STYLE"};
    registro.ConsultaId = &TResolucaoController::ConsultaIdResolucao;
    return GravaRegistroCarga(registro, vTupla);
}

QSize TResolucaoController::Monitor(const QWidget& Janela)
{
    const QScreen* tela = Janela.screen();
    if (!tela)
        tela = QGuiApplication::primaryScreen();
    // An empty size stands for "no screen known", which CabeNoMonitor treats as fitting. Otherwise
    // it is the full screen area, taskbars included.
    return tela ? tela->geometry().size() : QSize();
}

bool TResolucaoController::CabeNoMonitor(int Largura, int Altura, const QWidget& Janela)
{
    const QSize monitor = Monitor(Janela);
    if (Largura <= 0 || Altura <= 0 || monitor.isEmpty())
        return true;
    return Largura <= monitor.width() && Altura <= monitor.height();
}
