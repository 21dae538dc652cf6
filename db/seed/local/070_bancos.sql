-- The banks a cheque is drawn on, by their COMPE code (the first three digits of the
-- cheque's line), so that a first run takes cheques at once; the back office replaces
-- or adds rows with its "BANCO" load records.
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (1, '001', 'BANCO DO BRASIL S.A.', 'www.bb.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (4, '004', 'BANCO DO NORDESTE DO BRASIL S.A.', 'www.bnb.gov.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (21, '021', 'BANESTES S.A.', 'www.banestes.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (33, '033', 'BANCO SANTANDER (BRASIL) S.A.', 'www.santander.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (37, '037', 'BANCO DO ESTADO DO PARA S.A.', 'www.banpara.b.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (41, '041', 'BANCO DO ESTADO DO RIO GRANDE DO SUL S.A.', 'www.banrisul.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (47, '047', 'BANCO DO ESTADO DE SERGIPE S.A.', 'www.banese.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (70, '070', 'BRB - BANCO DE BRASILIA S.A.', 'www.brb.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (85, '085', 'COOPERATIVA CENTRAL AILOS', 'www.ailos.coop.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (104, '104', 'CAIXA ECONOMICA FEDERAL', 'www.caixa.gov.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (136, '136', 'UNICRED DO BRASIL', 'www.unicred.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (237, '237', 'BANCO BRADESCO S.A.', 'www.bradesco.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (341, '341', 'ITAU UNIBANCO S.A.', 'www.itau.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (389, '389', 'BANCO MERCANTIL DO BRASIL S.A.', 'www.mercantildobrasil.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (422, '422', 'BANCO SAFRA S.A.', 'www.safra.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (745, '745', 'BANCO CITIBANK S.A.', 'www.citibank.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (748, '748', 'BANCO COOPERATIVO SICREDI S.A.', 'www.sicredi.com.br');
INSERT INTO BANCO (ID, CODIGO, NOME, URL) VALUES (756, '756', 'BANCO COOPERATIVO SICOOB S.A.', 'www.sicoob.com.br');
