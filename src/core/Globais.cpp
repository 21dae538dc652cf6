#include "Globais.h"

#include "ConfiguracaoVO.h"

TFDataModule* FDataModule = nullptr;
TFSplash* FSplash = nullptr;
TFConfigConexao* FConfigConexao = nullptr;
TFCaixa* FCaixa = nullptr;
TFrmConfigPDV* FrmConfigPDV = nullptr;

TConfiguracaoVO gConfiguracao;

QString gCNPJEmpresa;
int gIdImpressora = 0;
QString gFlagReducaoZ;
QString gHoraUltimoRelatorio;
int gEstadoTerminal = 0;
QString DireitoF8 = QStringLiteral("NAO");
QString DireitoF9 = QStringLiteral("NAO");
QString DireitoF10 = QStringLiteral("NAO");
QString PermiteCancelarMesa = QStringLiteral("NAO");
QString PermiteCancelarItemPedido = QStringLiteral("NAO");
bool PermissaoConcedida = false;
QTime gTempoAtualizacao{0, 0, 0};
