INSERT INTO usergroup ("group", i7) VALUES ('clerks', TRUE), ('visitors', FALSE);

INSERT INTO users (userid, administrator, "group") VALUES
  ('alice', TRUE, NULL),
  ('bob', FALSE, 'clerks'),
  ('carol', FALSE, 'visitors');
