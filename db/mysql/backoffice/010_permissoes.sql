-- Permissions of the back-office users: one row per user (IDUSUARIO, the till
-- operator's ECF_OPERADOR.ID), one column per permission code, 'S' when granted.
-- CK173 cancel an item of a table's order, CK176 cancel a table; CK189, CK190 and
-- CK191 the sellers' F8, F9 and F10.
CREATE TABLE TBPERMISSOES (
  IDUSUARIO INTEGER NOT NULL,
  CK173 VARCHAR(1),
  CK176 VARCHAR(1),
  CK189 VARCHAR(1),
  CK190 VARCHAR(1),
  CK191 VARCHAR(1),
  PRIMARY KEY (IDUSUARIO)
) ENGINE=InnoDB;
