// The editor's requests to the server that serves it (JSON both ways).

async function call(path, body, signal) {
  const init = body === undefined
    ? { signal }
    : { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body), signal };
  const response = await fetch(path, init);
  let reply = null;
  try {
    reply = await response.json();
  } catch {
    reply = { error: `the server answered ${response.status}` };
  }
  return { ok: response.ok, status: response.status, reply };
}

export const folder = () => call("/edit/api/folder");
export const level = (name) => call(`/edit/api/level/${encodeURIComponent(name)}`);
export const verdict = (level, name, signal) => call("/edit/api/verdict", { level, name }, signal);
export const measures = (level, signal) => call("/edit/api/measures", { level }, signal);
export const layout = (capacities) => call("/edit/api/layout", { capacities });
export const save = (level, name) => call("/edit/api/save", { level, name });
